#include "base/XmlLoad.h"

namespace Corvi
{
namespace
{
// Larger files are not settings, sets or presets of this system.
constexpr juce::int64 kMaxXmlBytes = 64 * 1024 * 1024;

// Index just past the terminator, or the end of text when it never comes.
int skipPast(const juce::String& text, int from, const char* terminator)
{
    const int at = text.indexOf(from, terminator);
    return at < 0 ? text.length() : at + (int) std::strlen(terminator);
}

int skipTag(const juce::String& text, int from)
{
    juce::juce_wchar quote = 0;
    for (int i = from; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i + 1;
    }
    return text.length();
}
} // namespace

juce::String withoutInnerProcessingInstructions(const juce::String& text)
{
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8());
    bool insideElement = false;
    int copiedUpTo = 0;
    int i = 0;
    while (i < text.length())
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (text.substring(i, i + 4) == "<!--")
            i = skipPast(text, i + 4, "-->");
        else if (text.substring(i, i + 9) == "<![CDATA[")
            i = skipPast(text, i + 9, "]]>");
        else if (text.substring(i, i + 2) == "<?")
        {
            const int end = skipPast(text, i + 2, "?>");
            if (insideElement)
            {
                result += text.substring(copiedUpTo, i);
                copiedUpTo = end;
            }
            i = end;
        }
        else if (text.substring(i, i + 2) == "<!")
            i = skipTag(text, i + 2);
        else
        {
            insideElement = true;
            i = skipTag(text, i + 1);
        }
    }
    result += text.substring(copiedUpTo);
    return result;
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    // The framework's parser accepts a document cut off inside its root's
    // start tag; a whole document always ends with a closing '>'.
    if (! text.trimEnd().endsWithChar('>'))
        return nullptr;
    juce::XmlDocument document(withoutInnerProcessingInstructions(text));
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> loadXmlFile(const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > kMaxXmlBytes)
        return nullptr;
    return parseXmlText(file.loadFileAsString());
}
} // namespace Corvi
