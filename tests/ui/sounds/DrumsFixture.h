#pragma once

#include "sources/DrumKitRegistry.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"
#include "ui/sounds/drums/DrumsPopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace Corvi::test
{
// One key of a component kit pack: its key, role and the pitch it sounds.
struct KitElement
{
    int key;
    int role;
    double hz;
};

// A drum kit editor on the desktop over a kit library of its own, with every
// hook that a test binds recording what it gets.
struct DrumsEditorTest : ::testing::Test
{
    TempRoot root;
    juce::File drums = root.file("sounds_gm/drums");
    SharedDrumKits kits;
    std::unique_ptr<DrumsPopup> window;

    struct KeyCall
    {
        int key;
        DrumElementParams values;
    };
    std::vector<KeyCall> keyCalls;

    void SetUp() override
    {
        ASSERT_TRUE(ensureDesktop());
        window = std::make_unique<DrumsPopup>();
        content().setSize(1000, 620);
        window->onKeyParamsChanged = [this](int key, const DrumElementParams& v) { keyCalls.push_back({key, v}); };
    }

    void TearDown() override { window.reset(); }

    DrumsPopup::Content& content() { return window->content(); }

    // Writes drums/<component>/<kit>_Kit.prb with one region per element.
    void kitPack(const juce::String& component, const juce::String& kit, const std::vector<KitElement>& elements)
    {
        PrbBuilder builder;
        auto& preset = builder.addPreset("Kit");
        for (const auto& e : elements)
            preset.addRegion(sinePcm(e.hz, 44100.0, 44100)).key(e.key).role(e.role);
        const auto file = drums.getChildFile(component).getChildFile(kit + "_Kit.prb");
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(builder.writeTo(file));
    }

    // Scans the packs written so far and lets the editor see them.
    void useLibrary()
    {
        ASSERT_GT(kits.rescan(drums), 0);
        window->getRegistry = [this] { return kits.current().get(); };
    }

    // Kick 35/36 and snare 38/40 in kit 000, snare 38 again in kit 008,
    // and one low-zone element on key 20.
    void standardLibrary()
    {
        kitPack("kick", "000", {{35, 1, 60.0}, {36, 2, 70.0}});
        kitPack("snare", "000", {{38, 4, 300.0}, {40, 6, 320.0}});
        kitPack("snare", "008", {{38, 4, 600.0}});
        kitPack("the_first", "000", {{20, 167, 90.0}});
        useLibrary();
    }

    static DrumKitParams kitFrom(const juce::String& name)
    {
        DrumKitParams kit;
        kit.lastLoadedKit = name;
        return kit;
    }
};

// A user gesture on a slider: the value moves and its hook fires.
inline void userSets(GoldSlider& s, float v)
{
    s.value = s.constrain(v);
    s.onValueChange(s.value);
}

// A click on a button, delivered at once.
inline void click(juce::Button& b)
{
    b.triggerClick();
    pumpMessages(20);
}
} // namespace Corvi::test
