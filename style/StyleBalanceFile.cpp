/*
 * Reads gain trims in dB from a text file into two fixed tables, one by program and one by drum
 * role, and turns them into linear gains. Loading clears the tables first, then writes a template
 * when the file is missing or hands the text to the parser, so a failure leaves 0 dB. Readers take
 * a trim by number, or a function that carries a copy of the role table. The parser clamps what it
 * stores, and the lower clamp is the value that the gain conversion turns into silence.
 */
#include "style/StyleBalanceFile.h"

#include "base/FileSave.h"
#include "base/Names.h"
#include "base/RegularFile.h"
#include "base/VeskPaths.h"

#include <cmath>

namespace Corvi
{
namespace
{
constexpr juce::juce_wchar kBoxLine = 0x2500;
constexpr int kRuleBefore = 2;
constexpr int kRuleAfter = 41;
// The template is about 7 KiB; a file far beyond it is no balance file.
constexpr size_t kMaxBalanceBytes = 1024 * 1024;

// The decimal number at the start of a text ("-6 dB" is -6); 0 when there is none.
float leadingDecimal(const juce::String& text)
{
    // The scan stops at the first character that does not fit: "-12.5 dB" gives 12 from the first
    // loop, adds 5 * 0.1 and returns -12.5. A comma ends the number, so "1,5" is 1.
    auto p = text.getCharPointer();
    double sign = 1.0;
    if (*p == '-' || *p == '+')
        sign = (p.getAndAdvance() == '-') ? -1.0 : 1.0;
    double value = 0.0;
    while (p.isDigit())
        value = value * 10.0 + (p.getAndAdvance() - '0');
    if (*p == '.')
    {
        ++p;
        for (double scale = 0.1; p.isDigit(); scale *= 0.1)
            value += (p.getAndAdvance() - '0') * scale;
    }
    return static_cast<float>(sign * value);
}

juce::String threeDigits(int n)
{
    return juce::String(n).paddedLeft('0', 3);
}
} // namespace

juce::File StyleBalanceFile::file()
{
    return VeskPaths::rootFile(kFileName);
}

void StyleBalanceFile::load()
{
    // Cleared here as well as in parse(), because the missing and unreadable cases return without
    // parsing and would otherwise keep the trims of the previous load.
    gm.fill(0.0f);
    roles.fill(0.0f);
    const auto f = file();
    if (! f.existsAsFile())
    {
        writeTemplate(f); // a failed write leaves unity trims, unreported
        return;
    }
    // A file that cannot be read within the limit leaves every trim at unity.
    juce::String text;
    if (readWholeTextFile(f, kMaxBalanceBytes, text) == WholeFileRead::ok)
        parse(text);
}

void StyleBalanceFile::parse(const juce::String& text)
{
    gm.fill(0.0f);
    roles.fill(0.0f);
    for (const auto& raw : juce::StringArray::fromLines(text))
    {
        const auto line = raw.trim();
        if (line.isEmpty() || line.startsWithChar('#') || line.startsWithChar(';'))
            continue;
        const int eq = line.indexOfChar('=');
        if (eq < 1)
            continue;
        auto key = line.substring(0, eq).trim();
        const auto value = line.substring(eq + 1).trim();
        // The role test comes before the number is read, since the D has to be cut off first:
        // "D005 x=-50" becomes role 5 with -50 clamped to -40. A repeated id overwrites the
        // earlier line.
        const bool role = key.startsWithIgnoreCase("d");
        if (role)
            key = key.substring(1).trim();
        const int id = leadingNumber(key);
        if (id < 0 || value.isEmpty())
            continue;
        const float trim = juce::jlimit(kMinTrimDb, kMaxTrimDb, leadingDecimal(value));
        if (role && id < kRoleIds)
            roles[static_cast<size_t>(id)] = trim;
        else if (! role && id < kGmPrograms)
            gm[static_cast<size_t>(id)] = trim;
    }
}

juce::String StyleBalanceFile::templateText()
{
    juce::StringArray lines{"# Vesk Solvane STYLE balance - per-GM-instrument gain trim, in dB.",
                            "#",
                            "# Applies ONLY when the instrument is loaded on a STYLE channel.",
                            "# A sound on a SOLO slot is never touched by this file.",
                            "# Drum slots carry a kit rather than a GM program, so no line affects them.",
                            "#",
                            "# 0 = unity. Negative is quieter, positive is louder. Range -40..+40.",
                            "# The leading 3-digit number identifies the line; rename the text freely.",
                            "# Re-read on every style load - save this file and switch style to hear it.",
                            "#"};
    // The number comes first on the line, so a program whose name begins with D is still not read
    // as a role.
    for (int p = 0; p < kGmPrograms; ++p)
        lines.add(threeDigits(p) + " " + kGmNames[static_cast<size_t>(p)] + "=0");
    lines.add({});
    const auto rule = [](int n) { return juce::String::repeatedString(juce::String::charToString(kBoxLine), n); };
    lines.add("# " + rule(kRuleBefore) + " DRUM ELEMENT ROLES " + rule(kRuleAfter));
    lines.add("# Per-DEPARTMENT trim, applied when a kit is composed - so it hits");
    lines.add("# every kick in every kit, not one key in one kit.");
    lines.add("# The leading D is what tells a role id from a GM program.");
    lines.add({});
    for (const auto& r : kRoles)
        lines.add("D" + threeDigits(r.id) + " " + r.name + "=0");
    return lines.joinIntoString("\r\n") + "\r\n";
}

bool StyleBalanceFile::writeTemplate(const juce::File& target)
{
    // A folder that cannot be created ends the chain before the file is touched.
    return target != juce::File() && target.getParentDirectory().createDirectory() &&
           saveTextFile(target, templateText());
}

float StyleBalanceFile::gmTrimDb(int program) const
{
    return program >= 0 && program < kGmPrograms ? gm[static_cast<size_t>(program)] : 0.0f;
}

float StyleBalanceFile::roleTrimDb(int role) const
{
    return role >= 0 && role < kRoleIds ? roles[static_cast<size_t>(role)] : 0.0f;
}

float StyleBalanceFile::gainForTrim(float trimDb)
{
    if (trimDb == 0.0f)
        return 1.0f;
    // The lowest trim mutes: -40 dB gives 0, not the 0.01 of the formula below. Above it, -20 dB
    // gives 0.1 and +20 dB gives 10.
    if (trimDb <= kMinTrimDb)
        return 0.0f;
    return std::max(0.0f, std::pow(10.0f, trimDb / 20.0f));
}

std::function<float(int)> StyleBalanceFile::roleGainFunction() const
{
    // Copying the trims keeps the function usable after a later load() or after this object is
    // gone; new trims need a new function. Role 0 gets gain 1 here even when the file sets a trim
    // for it.
    return [trims = roles](int role)
    {
        if (role < 1 || role >= kRoleIds)
            return 1.0f;
        return gainForTrim(trims[static_cast<size_t>(role)]);
    };
}
} // namespace Corvi
