/*
 * Saves bytes by way of a temporary file; text and XML are turned into UTF-8 and take the same
 * path.
 */
#include "base/FileSave.h"

namespace Corvi
{
namespace
{
bool writtenAsExpected(const juce::File& written, const void* data, size_t size)
{
    juce::MemoryBlock readBack;
    // A failed load still passes when nothing was to be written and an empty file is there.
    if (! written.loadFileAsData(readBack))
        return size == 0 && written.existsAsFile() && written.getSize() == 0;
    return readBack.getSize() == size && (size == 0 || std::memcmp(readBack.getData(), data, size) == 0);
}
} // namespace

bool saveWholeFile(const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory())
        return false;
    if (! target.getParentDirectory().createDirectory())
        return false;

    // Its destructor deletes the temporary file, which covers the early returns below.
    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    const juce::File& tempFile = temp.getFile();
    {
        // The inner scope closes the stream before the file is read back and moved over the
        // target.
        juce::FileOutputStream out(tempFile);
        if (! out.openedOk())
            return false;
        if (size > 0 && ! out.write(data, size))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (! writtenAsExpected(tempFile, data, size))
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

bool saveTextFile(const juce::File& target, const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    // The length is in bytes, not characters, and leaves out the terminator.
    return saveWholeFile(target, utf8, std::strlen(utf8));
}

bool saveXmlFile(const juce::File& target, const juce::XmlElement& xml)
{
    return saveTextFile(target, xml.toString());
}
} // namespace Corvi
