#pragma once
// The scrolling credits: the lines of a text file (separated by '|') move
// up from their start and start over once the last has passed the top.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TString.h"
#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

class CreditLine;

class WndCredits : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static constexpr int kMaxFileBytes = 1024;

    WndCredits();
    ~WndCredits() override;

    const char* GetClassName() const override { return "WndCredits"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // The lines of a credits file's first kMaxFileBytes bytes; none when it
    // cannot be read.
    static std::vector<TString> ReadLines(const TString& fileName);
    // The lines of a credits text: each part before a '|'; text after the
    // last '|' is not used.
    static std::vector<TString> SplitLines(const TString& text);
    const std::vector<TString>& GetLines() const { return mLines; }
    const std::vector<std::unique_ptr<CreditLine>>& GetCreditLines() const { return mCreditLines; }

private:
    std::vector<TString> mLines;
    std::vector<std::unique_ptr<CreditLine>> mCreditLines;
    int32_t mFontSize = 16;
    int32_t mStartY = 0;
    int32_t mStartX = 0;
    int32_t mFinalY = 0;
    float mSpeed = 0.0f;
};

}  // namespace QVR::Tovereld2
