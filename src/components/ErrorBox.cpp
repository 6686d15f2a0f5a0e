/*
 * Shows text in a modal OK-only error dialog titled with the application's title, freeing the
 * dialog even when ShowModal throws.
 */
#include "components/ErrorBox.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

void ShowErrorBox(const AnsiString& text) {
  TMessageForm* box = CreateMessageDialog(text, mtError, TMsgDlgButtons{mbOK});
  TScopeExit freeBox([box] { Free(box); });
  box->SetCaption(Application().Title());
  box->SetErrorBox(true);
  box->ShowModal();
}
