// An installed module's folder is read-only (or signed), and shared by every
// instance: with no root folder the modules play, save and restore their
// state, and write nothing beside themselves.

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapHostSide.h"
#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/SetStateBytes.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kBlocks = 20;
// The VST3 module applies a restore on its own message thread.
constexpr int kRestoreSettleMs = 1500;

// Every file and folder below `folder`, as paths relative to it.
juce::StringArray contentsOf(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getRelativePathFrom(folder));
    names.sort(false);
    return names;
}

bool allFinite(const float* samples, size_t count)
{
    return std::all_of(samples, samples + count, [](float s) { return std::isfinite(s); });
}

// An installed copy of both modules in a folder that is then made read-only;
// writable again when the object goes, so the test's home can be removed.
struct InstalledModules
{
    InstalledModules()
    {
        folder.createDirectory();
        copied = juce::File(VESK_BUILT_CLAP).copyFileTo(clap) && juce::File(VESK_BUILT_VST3).copyDirectoryTo(vst3);
        before = contentsOf(folder);
        folder.setReadOnly(true, true);
    }

    ~InstalledModules() { folder.setReadOnly(false, true); }

    juce::File folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Program Files");
    juce::File clap = folder.getChildFile("Vesk Solvane.clap");
    juce::File vst3 = folder.getChildFile("Vesk Solvane.vst3");
    juce::StringArray before;
    bool copied = false;
};

void runClap(const juce::File& module)
{
    const std::string path = module.getFullPathName().toStdString();
    Corvi::test::ClapModule clap(path.c_str());
    const ClapHost host = Corvi::clap::basicHost("module folder host");
    const ClapPlugin* plugin = clap.makePlugin(host);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->activate(plugin, kSampleRate, 1, kBlock));
    auto* gui = static_cast<const ClapPluginGui*>(plugin->getExtension(plugin, kClapExtGui));
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->create(plugin, kClapWindowApiX11, false));

    Corvi::clap::StereoBlock io(kBlock);
    for (int block = 0; block < kBlocks; ++block)
    {
        io.events.clear();
        if (block == 0)
            io.events.add(0, 0x90, 60, 100);
        EXPECT_EQ(plugin->process(plugin, &io.process), kClapProcessContinue);
        EXPECT_TRUE(allFinite(io.left.data(), io.left.size()) && allFinite(io.right.data(), io.right.size()));
    }
    gui->destroy(plugin);

    EXPECT_TRUE(Corvi::test::saveState(plugin).has_value());
    // A restore builds the hidden main window, which reads (and, given a
    // root, writes) the learn map.
    EXPECT_TRUE(Corvi::test::loadState(plugin, Corvi::test::setState("Evening")).first);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}

void runVst3(const juce::File& module)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, module.getFullPathName());
    ASSERT_EQ(found.size(), 1);
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*found[0], kSampleRate, kBlock, error);
    ASSERT_NE(plugin, nullptr) << error;
    plugin->prepareToPlay(kSampleRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);
    for (int block = 0; block < kBlocks; ++block)
    {
        buffer.clear();
        plugin->processBlock(buffer, midi);
        midi.clear();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            EXPECT_TRUE(allFinite(buffer.getReadPointer(ch), (size_t) kBlock));
    }

    const auto set = Corvi::test::setState("Evening");
    const juce::MemoryBlock tree(set.data(), set.size());
    juce::XmlElement wrapped("VST3PluginState");
    wrapped.createNewChildElement("IComponent")->addTextElement(tree.toBase64Encoding());
    juce::MemoryBlock restore;
    juce::AudioProcessor::copyXmlToBinary(wrapped, restore);
    plugin->setStateInformation(restore.getData(), (int) restore.getSize());
    juce::Thread::sleep(kRestoreSettleMs);
    juce::MemoryBlock saved;
    plugin->getStateInformation(saved);
    EXPECT_GT(saved.getSize(), 0u);
    plugin->releaseResources();
}
} // namespace

TEST(ModuleFolder, WithoutARootBothModulesPlaySaveAndWriteNothingBesideThemselves)
{
    Corvi::test::locatorFile().deleteFile();
    ASSERT_TRUE(Corvi::test::homeDefaultRoot().deleteRecursively());
    InstalledModules installed;
    ASSERT_TRUE(installed.copied);

    runClap(installed.clap);
    runVst3(installed.vst3);

    EXPECT_EQ(contentsOf(installed.folder).joinIntoString("\n"), installed.before.joinIntoString("\n"));
    EXPECT_FALSE(Corvi::test::homeDefaultRoot().exists()) << "nor is a root made";
}
