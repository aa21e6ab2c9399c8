#pragma once
// How any screen returns home: the start-over question that answers the back key on every
// screen without a handler of its own, and the trip home itself (every pushed scene is
// dropped, then a 0.8 s fade through white into a fresh home screen).

namespace SceneFlow {

// Puts "Do you want to start over with a new game?" over the running scene; yes goes home.
// Returns true: the key is consumed.
bool askStartOver();
void goHome();

}  // namespace SceneFlow
