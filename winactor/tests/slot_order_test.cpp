// The framework's virtual operations keep their slot order: the shell and the module libraries
// call them through the virtual table.
#include "orvactor/testkit/slot_order.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/actclmdl/actclmdl.h"
#include "common/actsdmdl/actsdmdl.h"
#include "common/acttnmdl/acttnmdl.h"
#include "common/mediamdl/mediamdl.h"
#include "winactor/winactor.h"

namespace {

using orv::testkit::ExpectConsecutive;
using orv::testkit::Slot;

// Slot numbers come from the order in which the classes declare their virtual functions. An
// operation inserted or moved between two of these shifts those after it, and a library built
// against the old order would then call the wrong function.
TEST(FrameworkSlotOrderTest, TheModulesOperationsFollowTheCallbacksInTheirOrder) {
  ExpectConsecutive({Slot(&CMediaMdl::On),
                     Slot(&CMediaMdl::Off),
                     Slot(&CMediaMdl::SHOW),
                     Slot(&CMediaMdl::HIDE),
                     Slot(&CMediaMdl::ACTIVATE),
                     Slot(&CMediaMdl::KEYPRESSED),
                     Slot(&CMediaMdl::ReadSettings),
                     Slot(&CMediaMdl::WriteSettings),
                     Slot(&CMediaMdl::LoadBitmap),
                     Slot(&CMediaMdl::GETRESOURCEHANDLE),
                     Slot(&CMediaMdl::ChangeVolume),
                     Slot(&CMediaMdl::ChangeChannel),
                     Slot(&CMediaMdl::ToggleMute),
                     Slot(&CMediaMdl::Scan),
                     Slot(&CMediaMdl::CreateSimpleActor),
                     Slot(&CMediaMdl::CreatePicActor),
                     Slot(&CMediaMdl::CreateSoundActor),
                     Slot(&CMediaMdl::CreateScanActor),
                     Slot(&CMediaMdl::CreateListActor),
                     Slot(&CMediaMdl::SetPreview),
                     Slot(&CMediaMdl::REFRESH),
                     Slot(&CMediaMdl::MAILBOX),
                     Slot(&CMediaMdl::SETLAUNCHBAR)});
  // The device's and the actor's callbacks come first, from the bases the libraries know.
  EXPECT_EQ(Slot(&CMediaMdl::CallbackDev), Slot(&CDevModule::CallbackDev));
  EXPECT_EQ(Slot(&CMediaMdl::CallbackActor), Slot(&CActorModule::CallbackActor));
  // Ties the list above to the callbacks: without this line the whole run could move down together
  // and still be consecutive.
  EXPECT_EQ(Slot(&CMediaMdl::On), Slot(&CMediaMdl::CallbackActor) + 1);
}

TEST(FrameworkSlotOrderTest, ThePanelOperationsFollowTheObjectsInTheirOrder) {
  // The run starts in CObject, so it also fails when a new operation slips in between the base's
  // last one and the panel's first.
  ExpectConsecutive({Slot(&CObject::Dump), Slot(&CActorMdl::Show), Slot(&CActorMdl::Hide),
                     Slot(&CActorMdl::Callback), Slot(&CActorMdl::Tune), Slot(&CActorMdl::Create),
                     Slot(&CActorMdl::Destroy), Slot(&CActorMdl::ControllerClick),
                     Slot(&CActorMdl::HideClick), Slot(&CActorMdl::PutText),
                     Slot(&CActorMdl::OnLaunchBar), Slot(&CActorSound::OnSelector)});
  // CActorTune and CActorSound are checked against the same predecessor, OnLaunchBar, so their
  // OnSelector operations share one slot number.
  ExpectConsecutive(
      {Slot(&CActorMdl::OnLaunchBar), Slot(&CActorTune::OnSelector), Slot(&CActorTune::RemoveItem),
       Slot(&CActorTune::MoveItem), Slot(&CActorTune::Scan), Slot(&CActorTune::EditEmpty),
       Slot(&CActorTune::RenameItem), Slot(&CActorTune::SelectItem), Slot(&CActorTune::FillList)});
  // The colour panel's Callback must take over the base's slot; as a virtual function with another
  // signature it would get a slot of its own.
  EXPECT_EQ(Slot(&CActorColour::Callback), Slot(&CActorMdl::Callback));
}

TEST(FrameworkSlotOrderTest, TheWindowsAndButtonsOperationsFollowTheirBases) {
  // SetPos must directly follow the last operation of CButton, which leaves no room for a new
  // virtual function in CBitmapButton, the class between the two.
  ExpectConsecutive({Slot(&CButton::DrawItem), Slot(&CBMPButton::SetPos),
                     Slot(&CBMPButton::Reposition), Slot(&CBMPButton::SetText),
                     Slot(&CBMPButton::GetText), Slot(&CBMPButton::SetState),
                     Slot(&CBMPButton::GetState), Slot(&CBMPButton::ToggleState),
                     Slot(&CBMPButton::KillRepeatTimer), Slot(&CBMPButton::StartRepeatTimer)});
  ExpectConsecutive({Slot(&CWinActor::GetVideoRect), Slot(&CWinActor::OnButton)});
  // Only a lower bound: the window class may have more operations after PreTranslateMessage.
  EXPECT_GT(Slot(&CWinActor::GetVideoRect), Slot(&CWnd::PreTranslateMessage));
}

}  // namespace
