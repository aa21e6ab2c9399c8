#pragma once
// CheckBoxListView: a row of check boxes of which at most one is selected, used to pick a
// drawing tool category. Every check box below the container reports its taps here; a tap
// squashes the box, selects it (and deselects the one before) and calls `choose` with the
// box and its index among the container's children. Tapping the selected box again clears
// the selection and calls `hide` when that is set; without `hide` the box simply stays
// selected. While disabled, a tap only undoes the box's own toggle.
//
// Embedded by value in its screen; the container and its boxes belong to the screen's layout,
// which outlives the chooser's use of them.

#include <functional>

namespace engine {
class CheckBox;
class Node;
}  // namespace engine

class CheckBoxListView {
public:
    using Callback = std::function<void(engine::CheckBox*, int)>;
    static constexpr int kSquashTag = 0x5C6B;   // the squash a tapped box plays

    // Hooks every check box of the node's subtree up to the chooser and measures the item
    // spacing (x of the second child minus x of the first) once, when not yet measured.
    void setContainer(engine::Node* node);
    engine::Node* getContainer() const { return container_; }
    // Selects child `index` (deselecting the old box) unless it is out of range, not a check
    // box, or already selected. Calls no callback.
    void chooseIndex(int index);
    void resetState();   // deselects the selected box; none selected afterwards
    void setEnable(bool enabled) { enabled_ = enabled; }
    bool isEnable() const { return enabled_; }
    void setUserGary(bool grey) { greySelected_ = grey; }   // tint the selected box grey
    engine::CheckBox* getSelected() const { return selected_; }
    int getSpacing() const { return spacing_; }             // -1 until measured

    // The tap of one box, as its check box reports it (after the box toggled itself).
    void onTap(engine::CheckBox* box);

    Callback choose;
    Callback hide;

private:
    int indexOf(engine::Node* box) const;

    engine::Node* container_ = nullptr;
    engine::CheckBox* selected_ = nullptr;
    bool enabled_ = true;
    int spacing_ = -1;
    bool greySelected_ = false;
};
