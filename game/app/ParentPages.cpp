/*
 * Fills two dialog pages from their layouts: one puts a text file into a scrolling container, the
 * other keeps three check boxes in step with AudioHelp. Each create sets the layout name and hands
 * the page to made, which runs init; showParentPage then attaches the result to the running scene.
 * Nodes are looked up by name only after MyDialog::init has succeeded, and a missing one is
 * skipped.
 */
#include "game/app/ParentPages.h"

#include <algorithm>

#include "engine/director/director.h"
#include "engine/host/open_url.h"
#include "engine/layout/checkbox.h"
#include "engine/layout/scroll_view.h"
#include "engine/layout/text.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/outbound.h"
#include "engine/scene/scene.h"
#include "game/audio/AudioHelp.h"

using namespace engine;

#ifndef GLIMMER_PRIVACY_URL
#define GLIMMER_PRIVACY_URL ""
#endif

namespace {

constexpr int kPageZOrder = 800;  // over the home screen's dialogs, under the gate

// Takes ownership of a page fresh from new: a failed init deletes it and gives null. A good page
// comes back autoreleased, so it must be added to a parent to stay alive.
template <class T>
T* made(T* page) {
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->setLocalZOrder(kPageZOrder);
    return static_cast<T*>(page->autorelease());
}

}  // namespace

bool showParentPage(MyDialog* page) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // The null check lets a caller pass the result of create straight in.
    if (!page || !scene) return false;
    scene->addChild(page);
    return true;
}

// --- privacy ---------------------------------------------------------------------------

PrivacyLayer* PrivacyLayer::create() {
    auto* page = new PrivacyLayer();
    page->fileName = "privacyLayer.csb";
    return made(page);
}

// An address that fails the check comes back empty, which both hides the online button and stops
// its click from opening anything.
std::string PrivacyLayer::webAddress() {
    std::string url = GLIMMER_PRIVACY_URL;
    return outbound::isWebAddress(url) ? url : std::string();
}

bool PrivacyLayer::init() {
    if (!MyDialog::init()) return false;
    auto* scroll = dynamic_cast<ScrollView*>(getNodeByName("privacy_scroll"));
    auto* text = dynamic_cast<Text*>(getNodeByName("privacy_Text"));
    if (scroll && text) {
        std::string statement = FileUtils::getInstance().getStringFromFile(textFile);
        if (statement.empty()) statement = "The privacy statement could not be read.";
        // The text must be set before its height is read below, since the container is sized from
        // it.
        text->setString(statement);
        // The text hangs from the top of a container as tall as itself, so every line can
        // be scrolled into view and a short text still starts at the top.
        const Size view = scroll->getContentSize();
        const float margin = 10;
        // The margin counts twice, above and below the text. With a view 600 high, a 900-high text
        // gives 920 and its top sits at 910; a 200-high text gives 600 and its top sits at 590.
        float height = std::max(view.height, text->getContentSize().height + 2 * margin);
        scroll->setInnerContainerSize({view.width, height});
        text->setAnchorPoint({0, 1});
        text->setPosition({margin, height - margin});
        scroll->jumpToTop();
    }
    if (Node* online = getNodeByName("btn_online")) online->setVisible(!webAddress().empty());
    return true;
}

void PrivacyLayer::clickBtn(Widget* widget) {
    if (widget && widget->getName() == "btn_online") {
        if (!webAddress().empty()) openURL(webAddress());
        // The online button ends here even without an address, so the base dialog handles only the
        // other widgets.
        return;
    }
    MyDialog::clickBtn(widget);
}

// --- sound switches --------------------------------------------------------------------

ParentsLayer* ParentsLayer::create() {
    auto* page = new ParentsLayer();
    page->fileName = "parentsLayer.csb";
    return made(page);
}

bool ParentsLayer::init() {
    if (!MyDialog::init()) return false;
    refresh();
    return true;
}

void ParentsLayer::refresh() {
    AudioHelp* help = AudioHelp::getInstance();
    auto set = [this](const char* name, bool on) {
        if (auto* box = dynamic_cast<CheckBox*>(getNodeByName(name))) box->setSelected(on);
    };
    set("check_music", help->isMusicOn());
    set("check_effect", help->isEffectOn());
    set("check_voice", help->isVoiceOn());
}

void ParentsLayer::onEnterTransitionDidFinish() {
    MyDialog::onEnterTransitionDidFinish();
    // A tap has already toggled the box when this runs; the stored switch follows it.
    auto listen = [this](const char* name, std::function<void(bool)> store) {
        auto* box = dynamic_cast<CheckBox*>(getNodeByName(name));
        if (!box) return;
        box->addEventListener([this, box, store](Ref*, CheckBox::EventType) {
            // While isChange is set the tap is refused: nothing is stored, and refresh turns the
            // box back. With music on, a tap unticks the box and refresh ticks it again.
            if (isChange) {
                refresh();
                return;
            }
            store(box->isSelected());
            // Reading the state back makes the boxes show what AudioHelp holds, not merely what
            // was tapped.
            refresh();
        });
    };
    listen("check_music", [](bool on) { AudioHelp::getInstance()->setMusicOn(on); });
    listen("check_effect", [](bool on) { AudioHelp::getInstance()->setEffectOn(on); });
    listen("check_voice", [](bool on) { AudioHelp::getInstance()->setVoiceOn(on); });
}
