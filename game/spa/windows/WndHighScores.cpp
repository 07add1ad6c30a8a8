/*
 * Writes the saved high scores into the labels the window script has laid out, once, when the
 * children exist.
 */
#include "game/spa/windows/WndHighScores.h"

#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TText.h"

namespace QVR::Tovereld2 {

const TWindowClass WndHighScores::kClass{&WndHighScores::Create};

TWindow* WndHighScores::Create() { return new WndHighScores(); }

namespace {
const Core::GameWindowClass kBind("WndHighScores", &WndHighScores::kClass);
}

WndHighScores::WndHighScores() = default;
WndHighScores::~WndHighScores() = default;

void WndHighScores::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    const auto& scores = Core::UserProfiles::Instance().GetHighScores();
    for (size_t i = 0; i < scores.size(); ++i) {
        // An unfilled row is no score of $0 by a nameless player: its labels
        // keep what the window script gave them.
        if (scores[i].IsEmpty()) continue;
        // The label number is the zero-based position in the list, so the first entry goes to
        // txtPlayerName0. Skipped entries keep their number, and a missing label is passed over.
        const int index = static_cast<int>(i);
        if (TText* name = Core::FindChildText(this, TString::Format("txtPlayerName%i", index)))
            name->SetLabel(scores[i].GetName());
        // Two decimals are always written: a score of 1250 reads "$ 1250.00".
        if (TText* score = Core::FindChildText(this, TString::Format("txtPlayerScore%i", index)))
            score->SetLabel(TString::Format("$ %.2f", static_cast<double>(scores[i].score)));
    }
}

}  // namespace QVR::Tovereld2
