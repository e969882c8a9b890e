#include "window/base/button_state.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
    ButtonState from;
    ButtonMouse mouse;
    bool enabled;
    bool applies;
    ButtonState to;
    bool erase;
    bool click;
};

TEST(ButtonStateTest, EachMouseEventGivesTheNextStateARedrawAndAClick) {
    using S = ButtonState;
    using M = ButtonMouse;
    const StepCase cases[] = {
        {S::kNormal, M::kEnter, true, true, S::kCurrent, true, false},
        {S::kDisabled, M::kEnter, false, true, S::kCurrent, true, false},
        {S::kCurrent, M::kLeave, true, true, S::kLeft, true, false},
        {S::kPressed, M::kLeave, true, true, S::kLeft, true, false},
        {S::kDisabled, M::kLeave, false, false, S::kDisabled, false, false},
        {S::kCurrent, M::kLeftDown, true, true, S::kPressed, true, false},
        {S::kReleased, M::kLeftDoubleClick, true, true, S::kPressed, false, false},
        {S::kPressed, M::kLeftUp, true, true, S::kReleased, true, true},
        // A release that did not start on the button reports nothing.
        {S::kCurrent, M::kLeftUp, true, false, S::kCurrent, false, false},
        {S::kLeft, M::kLeftUp, true, false, S::kLeft, false, false},
        {S::kReleased, M::kLeftUp, true, false, S::kReleased, false, false},
        {S::kNormal, M::kLeftUp, true, false, S::kNormal, false, false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(c.from) << " mouse "
                                        << static_cast<int>(c.mouse));
        const ButtonStep step = StepButtonState(c.from, c.mouse, c.enabled);
        EXPECT_EQ(step.applies, c.applies);
        EXPECT_EQ(step.next, c.to);
        EXPECT_EQ(step.erase, c.erase);
        EXPECT_EQ(step.click, c.click);
    }
}

}  // namespace
