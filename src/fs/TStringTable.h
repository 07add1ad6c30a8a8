#pragma once
// Localized texts by label, read from spreadsheets saved as XML (each row: a
// label cell, then a text cell), plain or packed.

#include <map>
#include <vector>

#include "base/TString.h"

using TStringMap = std::map<TString, TString>;

class TStringTable {
public:
    // Empties the table, then merges the file. False when it cannot be read.
    bool Load(const TString& path);
    // Adds the file's rows; a label already present gets the new text.
    bool Merge(const TString& path);
    // The start-up set: "strings.xml", then every "user:string*.xml" and
    // "common:string*.xml" in index order. Returns what loading
    // "strings.xml" returned.
    bool LoadStartupStrings();

    // The text of a label with %1% to %5% replaced by the arguments, %NAME%
    // by the text of label NAME and %% by "%". A missing label or a broken
    // escape gives "#####" (logged).
    TString GetString(const TString& label, const TString& a1 = TString(), const TString& a2 = TString(),
                      const TString& a3 = TString(), const TString& a4 = TString(),
                      const TString& a5 = TString()) const;
    // GetString for arguments that are outside text (a player's name, a
    // typed letter): each goes in as it stands. GetString reads an argument
    // that begins with "%" as a label, or fails on it.
    TString GetStringWithText(const TString& label, const TString& a1 = TString(), const TString& a2 = TString(),
                              const TString& a3 = TString(), const TString& a4 = TString(),
                              const TString& a5 = TString()) const;

    // Appends the labels meant for movies: those beginning "FLASH_", or
    // without any, those of the form flash<n>_<m>.
    void ExportFlashStrings(std::vector<TString>& labels) const;

    const TStringMap& Labels() const { return mLabels; }

private:
    void Scan(const char* text);
    TString Expand(const TString& label, const TString* const (&args)[5], bool argumentsAreText) const;
    TStringMap mLabels;
};
