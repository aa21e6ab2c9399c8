/*
 * Picks a message from the error number of a failed write and shows it in a one-button dialog over
 * the running scene.
 */
#include "game/framework/SaveProblem.h"

#include <cerrno>

#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "game/framework/MyDialog.h"

std::string saveProblemText(int error) {
    // A full disk and a used-up quota both mean no room; other values get the general message.
    if (error == ENOSPC || error == EDQUOT)
        return "Your picture could not be saved: there is no space left on this device.";
    return "Your picture could not be saved: the game cannot write its pictures here.";
}

void showSaveProblem(int error) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Several pictures of one step may fail together: one dialog says it.
    if (!scene || scene->getChildByName("saveProblem")) return;
    // The name set here is what the check above finds.
    if (MyDialog* dialog = MyDialog::create(saveProblemText(error), MyDialog::oneBtnPath))
        scene->addChild(dialog, 1000, "saveProblem");
}
