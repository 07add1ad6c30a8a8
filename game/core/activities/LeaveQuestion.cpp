/*
 * Turns what leaving would lose into string-table labels: one switch yields both labels of a case
 * and each public function picks its half, so the two questions cannot drift apart.
 */
#include "game/core/activities/LeaveQuestion.h"

namespace QVR::Core {

namespace {

struct Labels {
    const char* leave;
    const char* quit;
};

Labels LabelsOf(LeaveLoss loss) {
    switch (loss) {
    case LeaveLoss::kDay: return {"pause_leave_day", "quit_leave_day"};
    case LeaveLoss::kTutorial: return {"pause_leave_tutorial", "quit_leave_tutorial"};
    case LeaveLoss::kShop: return {"pause_leave_shop", "quit_leave_shop"};
    case LeaveLoss::kRound: return {"pause_leave_round", "quit_leave_round"};
    case LeaveLoss::kDressUp: return {"pause_leave_dressup", "quit_leave_dressup"};
    // Falls out to the shared return below, which also answers a value outside the enumeration.
    case LeaveLoss::kNothing: break;
    }
    return {"pause_leave_nothing", "quit_question"};
}

}  // namespace

const char* LeaveQuestionLabel(LeaveLoss loss) { return LabelsOf(loss).leave; }

const char* QuitQuestionLabel(LeaveLoss loss) { return LabelsOf(loss).quit; }

}  // namespace QVR::Core
