#pragma once

// The style balance file "balance.veskv" in the root folder: a gain trim in dB
// per General MIDI program, applied when that program plays on a style
// channel, and one per drum element role, applied when a kit is composed.
// Read on every style load; a commented template is written when it is
// missing. Message thread.

#include "model/GeneralMidiNames.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

namespace Corvi
{
class StyleBalanceFile
{
public:
    static constexpr int kGmPrograms = kGeneralMidiPrograms;
    static constexpr int kRoleIds = 201; // role ids 0-200
    static constexpr int kRoleCount = 148;
    static constexpr float kMinTrimDb = -40.0f;
    static constexpr float kMaxTrimDb = 40.0f;
    static constexpr const char* kFileName = "balance.veskv";

    struct Role
    {
        int id;
        const char* name;
    };
    static constexpr const std::array<const char*, kGmPrograms>& kGmNames = kGeneralMidiNames;
    static const std::array<Role, kRoleCount> kRoles;

    // Clears every trim, then reads the file from the root folder; writes the
    // template when there is none.
    void load();
    // Clears every trim and reads the lines of a balance file.
    void parse(const juce::String& text);
    // Creates the parent folder when missing and writes the template.
    static bool writeTemplate(const juce::File& file);
    static juce::String templateText();
    static juce::File file();

    // 0 outside the tables.
    float gmTrimDb(int program) const;
    float roleTrimDb(int role) const;

    // The linear gain of a trim: 1 at exactly 0 dB, 0 at -40 dB or below.
    static float gainForTrim(float trimDb);
    // A role id to linear gain: the role's trim for ids 1-200, 1 for any other id.
    // The function holds its own copy of the role trims.
    std::function<float(int)> roleGainFunction() const;

private:
    std::array<float, kGmPrograms> gm{};
    std::array<float, kRoleIds> roles{};
};
} // namespace Corvi
