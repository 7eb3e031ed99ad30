/*
 * Fills the styles page from the processor's library and carries out the choice of a style. A
 * choice records the key, resets levels and SFZ state, then tries the set file that belongs to the
 * style and falls back to a load with neutral settings. Either way the outcome is read from the
 * processor's current style, which is reported to the commands and decides the return value. Hooks
 * that are not bound are skipped.
 */
#include "ui/sets/StyleChoice.h"

#include "base/Names.h"
#include "base/StyleLevels.h"
#include "base/XmlLoad.h"
#include "ui/widgets/GuardedDialogs.h"

namespace Corvi
{
namespace
{
const juce::Identifier kGlobal{"GlobalState"}, kStyleLink{"StyleLink"}, kCurrentStylePath{"currentStylePath"},
    kRelPath{"relPath"}, kStyleId{"styleId"};
} // namespace

StyleChoice::StyleChoice(CorvinthalProcessor& p, StylesTab& s, SetTree& t, SetCommands& c, Hooks h)
    : processor(p), styles(s), tree(t), commands(c), hooks(std::move(h))
{
}

void StyleChoice::showLoadErrorBox(juce::Component* owner, const juce::String& error)
{
    dialogs::showMessage(owner, juce::MessageBoxIconType::WarningIcon, "Could not load style", error);
}

void StyleChoice::rescanStyleBrowser()
{
    // Titles and keys are filled in step, so one index names the same style in both.
    juce::StringArray titles, keys;
    for (const auto& genre : processor.getStyleGenres())
        for (const auto& style : processor.getStylesInGenre(genre))
        {
            titles.add(style.title);
            keys.add(style.ref);
        }
    styles.setStyles(titles, keys);
    if (titles.isEmpty())
        styles.showNotice("NO STYLES - CHECK THE SYSTEM FOLDER");
}

bool StyleChoice::chooseStyle(const juce::String& key)
{
    commands.chosenStyleRef = key;
    styles.setSelectedStylePath(key, tree.displayNameForStyleRef(key));
    // An empty key updates the recorded choice and the page, then ends here with nothing reset or
    // loaded.
    if (key.isEmpty())
        return false;
    StyleLevels::get().store(StyleLevels::Values{});
    processor.clearAllSfz();
    call(hooks.refreshSfzState);

    const juce::File file = commands.setFileForStyle(key);
    // A false return comes before the set has touched the processor, so the neutral load never
    // follows a half-applied set.
    if (! applyOwnSet(key, file))
        loadNeutral(key);
    commands.noteLoadedStyle(processor.currentStyleRef, processor.currentStylePath);
    return processor.currentStyle.load() != nullptr && processor.currentStylePath == key;
}

bool StyleChoice::applyOwnSet(const juce::String& key, const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
    const auto xml = loadXmlFile(file);
    if (xml == nullptr)
        return false;
    auto set = juce::ValueTree::fromXml(*xml);
    if (! set.isValid())
        return false;

    // The chosen key replaces the style named in the set, in memory only: in the global state if
    // there is one, else in a style link, added when missing.
    auto global = set.getChildWithName(kGlobal);
    if (global.isValid())
        global.setProperty(kCurrentStylePath, key, nullptr);
    else
    {
        auto link = set.getChildWithName(kStyleLink);
        if (! link.isValid())
        {
            link = juce::ValueTree(kStyleLink);
            set.appendChild(link, nullptr);
        }
        // Only a full path names a file: a library key is never looked up in the working folder.
        const juce::File styles = processor.folderManager.rootFolder.getChildFile("styles");
        if (juce::File::isAbsolutePath(key) && juce::File(key).existsAsFile())
            link.setProperty(kRelPath, juce::File(key).getRelativePathFrom(styles), nullptr);
        else
            link.setProperty(kStyleId, key, nullptr);
    }
    tree.applyPayload(set);
    commands.adoptStyleSet(file, key);
    call(hooks.refreshSetEditor);

    // Applying the set may have loaded the style already. If the load fails here the set still
    // stands, so the result remains true and no neutral load follows.
    if (processor.currentStyle.load() == nullptr || processor.currentStylePath != key)
    {
        juce::String error;
        if (! processor.loadStyleByRef(key, error))
            styles.showNotice("SET APPLIED - ITS STYLE WOULD NOT LOAD");
    }
    call(hooks.applySoundCalibration);
    call(hooks.refreshVariationAvailability);
    return true;
}

void StyleChoice::loadNeutral(const juce::String& key)
{
    call(hooks.clearSetSuppliedSlots);
    tree.applyMacroEngagedState({});
    processor.applyIgnorePcState({});
    call(hooks.refreshIgnoreToggle);
    call(hooks.refreshSetEditor);

    juce::String error;
    // Only a successful load resets the mixer gains.
    if (processor.loadStyleByRef(key, error))
    {
        call(hooks.applySoundCalibration);
        SetTree::resetMixerGains(processor.engine);
        call(hooks.refreshMixer);
    }
    else if (hooks.showLoadError)
        hooks.showLoadError(error.isNotEmpty() ? error : juce::String("Unknown error"));
    call(hooks.refreshVariationAvailability);
}
} // namespace Corvi
