// The contract with a report's server library: the form calls the library's
// controller by the positions of its operations, so those positions, and the
// destructor's place after them, are pinned here.

#include "kulr31/DLLBaseSvrCtrller.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "VirtualSlot.h"

namespace {

// Counts its destructor, to find the destructor's slot below.
class TCountingController : public TDLLBaseSvrController {
public:
  void GetLastErrorText(WideString& text) override { text.clear(); }
  void Execute(Variant&) override {}
  ~TCountingController() override { ++Destroyed; }
  static inline int Destroyed = 0;
};

}  // namespace

// Guards against an operation inserted, moved or dropped before the two the
// form calls: a library built against another order would run the wrong
// operation.
TEST(DLLBaseSvrControllerContract, CalledOperationsKeepTheirPositions) {
  using C = TDLLBaseSvrController;
  EXPECT_EQ(SlotOf(&C::Reserved0), 0);
  EXPECT_EQ(SlotOf(&C::Reserved1), 1);
  EXPECT_EQ(SlotOf(&C::GetLastErrorText), SVRCTRL_SLOT_GETLASTERRORTEXT);
  EXPECT_EQ(SlotOf(&C::Execute), SVRCTRL_SLOT_EXECUTE);
  EXPECT_EQ(SVRCTRL_SLOT_GETLASTERRORTEXT, 2);
  EXPECT_EQ(SVRCTRL_SLOT_EXECUTE, 3);
}

// Guards against the destructor moving in front of the numbered slots: the
// deleting destructor must sit at position 5, after the complete one at 4.
TEST(DLLBaseSvrControllerContract, DestructorComesAfterTheNumberedSlots) {
  TDLLBaseSvrController* controller = new TCountingController;
  void** table = *reinterpret_cast<void***>(controller);
  using TDeleting = void (*)(TDLLBaseSvrController*);
  TCountingController::Destroyed = 0;
  reinterpret_cast<TDeleting>(table[5])(controller);
  EXPECT_EQ(TCountingController::Destroyed, 1);
  EXPECT_EQ(sizeof(TDLLBaseSvrController), sizeof(void*));
}
