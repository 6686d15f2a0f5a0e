/*
 * Registers the class records of the standard controls, each Custom base listed before its
 * concrete class, all in one RegisterClasses call.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/vcl/ClassBuilder.h"

void RegisterStdCtrlsClasses() {
  RegisterClasses({&TCustomLabel::StaticClass(), &TLabel::StaticClass(), &TCustomEdit::StaticClass(),
                   &TEdit::StaticClass(), &TCustomMemo::StaticClass(), &TMemo::StaticClass(),
                   &TCustomListBox::StaticClass(), &TListBox::StaticClass(), &TCustomGroupBox::StaticClass(),
                   &TGroupBox::StaticClass(), &TButtonControl::StaticClass(), &TCustomCheckBox::StaticClass(),
                   &TCheckBox::StaticClass(), &TRadioButton::StaticClass(), &TCustomComboBox::StaticClass(),
                   &TComboBox::StaticClass()});
}
