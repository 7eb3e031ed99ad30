/*
 * Builds a style in a local object and moves it into the result when the reader succeeds, so a
 * failed load leaves the caller's result untouched. A reference is looked up in the library first
 * and tried as a file path after that.
 */
#include "style/StyleLoading.h"

#include "style/formats/PstLoader.h"
#include "style/formats/StyleLoader.h"

namespace Corvi
{
bool readStyleFile(const juce::File& file, StyleLoadResult& out, juce::String& error)
{
    auto style = std::make_unique<StyleData>();
    if (! StyleLoader::loadFromFile(file, *style, error))
        return false;
    out.style = std::move(style);
    out.file = file;
    out.currentRef = out.lastLoadedRef = file.getFullPathName();
    return true;
}

bool readStyleByRef(const PstLibrary& library, const juce::String& ref, StyleLoadResult& out, juce::String& error)
{
    if (ref.isEmpty())
    {
        error = "No style selected.";
        return false;
    }
    if (const auto* entry = library.find(ref))
    {
        auto style = std::make_unique<StyleData>();
        const juce::File file(entry->path);
        // A library entry that fails to read ends here with the reader's message and is not tried
        // as a path.
        if (! Pst::loadFromFile(file, *style, error))
            return false;
        out.style = std::move(style);
        out.file = file;
        out.currentRef = out.lastLoadedRef = entry->name;
        return true;
    }
    // Only an absolute path can name a file; anything else is a library name.
    if (juce::File::isAbsolutePath(ref) && juce::File(ref).existsAsFile() && readStyleFile(juce::File(ref), out, error))
    {
        // readStyleFile() has set this to the full path; the reference as given replaces it.
        out.lastLoadedRef = ref;
        return true;
    }
    error = "Style not found in the library: " + ref;
    return false;
}

float styleTempoOf(const StyleData& style)
{
    // Zero, negative and NaN tempos become 120; a tempo of 400 is then limited to 300.
    const float bpm = style.bpm > 0.0f ? style.bpm : kDefaultStyleTempo;
    return juce::jlimit(kMinStyleTempo, kMaxStyleTempo, bpm);
}

float manualTempoFor(float styleTempo, float userOffset)
{
    return juce::jlimit(kMinStyleTempo, kMaxStyleTempo, styleTempo + userOffset);
}
} // namespace Corvi
