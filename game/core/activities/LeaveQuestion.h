#pragma once
// What leaving the running activity loses, and the string-table labels of
// the two questions that say it: the pause's way back to the map and the
// quit question asked when the game window is closed. The labels of one
// case share their sentence on the loss through the string table, so both
// questions say it in the same words.

namespace QVR::Core {

enum class LeaveLoss {
    kDay,       // a day's takings so far
    kTutorial,  // practice money, which never counts
    kShop,      // nothing: purchases are stored as they are made
    kRound,     // a minigame round's earnings so far
    kDressUp,   // clothes put on since the last Save
    kNothing,   // the outcome is recorded already
};

// "pause_leave_day" and the like: leave and go back to the map?
const char* LeaveQuestionLabel(LeaveLoss loss);
// "quit_leave_day" and the like: leave the spa for today? "quit_question"
// alone where nothing is lost.
const char* QuitQuestionLabel(LeaveLoss loss);

}  // namespace QVR::Core
