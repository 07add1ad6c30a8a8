/*
 * Scrolls a credits text in a loop. Init reads the file, cuts it into lines and makes a CreditLine
 * for each, stacked one font size apart from the start height down. Each animation step updates
 * all the lines and, once the last has risen past the final height, resets them all in the same
 * step. Draw only paints them where the last step left them.
 */
#include "game/spa/windows/WndCredits.h"

#include <string>

#include "fs/TFile.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/spa/props/CreditLine.h"
#include "graphics/TRenderer.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"

namespace QVR::Tovereld2 {

const TWindowClass WndCredits::kClass{&WndCredits::Create};

TWindow* WndCredits::Create() { return new WndCredits(); }

namespace {

const Core::GameWindowClass kBind("WndCredits", &WndCredits::kClass);

}  // namespace

WndCredits::WndCredits() = default;
WndCredits::~WndCredits() = default;

std::vector<TString> WndCredits::ReadLines(const TString& fileName) {
    TFile file;
    if (fileName.IsEmpty() || !file.Open(fileName, kFileReadBinary)) return {};
    char buffer[kMaxFileBytes];
    // The buffer has no closing zero, so the length read goes along with it. A failed or empty
    // read gives an empty text and so no lines.
    const int read = file.Read(buffer, kMaxFileBytes);
    return SplitLines(read > 0 ? TString(buffer, read) : TString());
}

std::vector<TString> WndCredits::SplitLines(const TString& text) {
    std::vector<TString> lines;
    const std::string all = text.CStr();
    size_t from = 0;
    // The text "A||B|C" gives "A", an empty line and "B"; C has no bar after it and is left out.
    for (size_t bar = all.find('|'); bar != std::string::npos; bar = all.find('|', from)) {
        lines.emplace_back(all.substr(from, bar - from).c_str());
        from = bar + 1;
    }
    return lines;
}

void WndCredits::Init(TWindowStyle& style) {
    TWindow::Init(style);
    mLines = ReadLines(style.GetString("creditsFile", ""));
    const TString font = style.GetString("font", "fonts/arial.mvec");
    mFontSize = style.GetInt("fontSize", 16);
    const TVec4 colour = style.GetColor("color", TVec4(1, 1, 1, 1));
    // A credits script always gives the start; without it the lines start
    // at the window's bottom edge.
    mStartY = style.GetInt("initialPosY", Height());
    mStartX = style.GetInt("initialPosX", 0);
    mFinalY = style.GetInt("finalPosY", 0);
    mSpeed = static_cast<float>(style.GetNumber("speed", 0));
    mCreditLines.clear();
    for (size_t i = 0; i < mLines.size(); ++i) {
        // With a start of 600 and a font size of 16, the third line begins at 632.
        const int y = mStartY + static_cast<int>(i) * mFontSize;
        auto line = std::make_unique<CreditLine>(mLines[i], font, mFontSize, colour, y, mFinalY,
                                                 static_cast<float>(mStartX));
        line->SetSpeed(mSpeed);
        line->SetAppearY(static_cast<float>(mStartY));
        // The first line already stands at mStartY, the height passed to SetAppearY, so it is
        // shown from the beginning.
        if (i == 0) line->SetTextVisible(true);
        mCreditLines.push_back(std::move(line));
    }
    StartAnimation(16, true, true, false);
}

bool WndCredits::OnTaskAnimate() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    for (auto& line : mCreditLines) line->Update();
    // The empty check guards back(). With a final height of 100 and a font size of 16, the restart
    // comes when the last line's y drops below 92.
    if (!mCreditLines.empty() &&
        static_cast<float>(mFinalY) > mCreditLines.back()->GetPosition().y + static_cast<float>(mFontSize) * 0.5f) {
        for (auto& line : mCreditLines) line->ResetPosition();
    }
    return true;
}

void WndCredits::Draw() {
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return;
    // A 2d pass that is already open is used and left open; only a pass begun here is ended here.
    const bool began = !renderer->IsIn2d() && renderer->Begin2d();
    for (auto& line : mCreditLines) line->Draw();
    if (began) renderer->End2d();
}

}  // namespace QVR::Tovereld2
