#include "base/XmlLoad.h"

#include "base/RegularFile.h"

namespace Corvi
{
namespace
{
// Larger files are not settings, sets or presets of this system.
constexpr size_t kMaxXmlBytes = 64 * 1024 * 1024;

// The length of an XML declaration at the very start (after white space or a
// byte-order mark), or 0 when the text has none.
int leadingDeclarationEnd(const juce::String& text)
{
    int i = 0;
    while (i < text.length() && (juce::CharacterFunctions::isWhitespace(text[i]) || text[i] == 0xfeff))
        ++i;
    if (! text.substring(i, i + 5).equalsIgnoreCase("<?xml"))
        return 0;
    const int close = text.indexOf(i, "?>");
    return close < 0 ? 0 : close + 2;
}
// Appends text that holds no "<?" so that none forms where the two meet: a
// "<" left before a removed instruction never joins a "?" after it.
void appendPiece(juce::String& result, const juce::String& piece)
{
    if (result.endsWithChar('<') && piece.startsWithChar('?'))
        result += ' ';
    result += piece;
}
} // namespace

juce::String withoutInnerProcessingInstructions(const juce::String& text)
{
    // Every "<?" after the declaration goes, wherever it stands: inside a tag,
    // a quoted value, a comment or CDATA the framework's parser might still see
    // it as an instruction. One that never closes takes the rest of the text.
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8());
    int copiedUpTo = leadingDeclarationEnd(text);
    result += text.substring(0, copiedUpTo);
    for (;;)
    {
        const int open = text.indexOf(copiedUpTo, "<?");
        if (open < 0)
            break;
        appendPiece(result, text.substring(copiedUpTo, open));
        const int close = text.indexOf(open + 2, "?>");
        if (close < 0)
            return result;
        copiedUpTo = close + 2;
    }
    appendPiece(result, text.substring(copiedUpTo));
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
    juce::String text;
    if (readWholeTextFile(file, kMaxXmlBytes, text) != WholeFileRead::ok)
        return nullptr;
    return parseXmlText(text);
}
} // namespace Corvi
