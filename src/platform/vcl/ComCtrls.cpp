/*
 * Registers the image-list classes first, then the class records of the tab, page, tree-view,
 * status-bar and animation controls, so that each can be found by name.
 */
#include "platform/vcl/ComCtrls.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ImgList.h"

void RegisterComCtrlsClasses() {
  RegisterImgListClasses();
  RegisterClasses({&TCustomTabControl::StaticClass(), &TTabSheet::StaticClass(), &TPageControl::StaticClass(),
                   &TCustomTreeView::StaticClass(), &TTreeView::StaticClass(), &TStatusPanel::StaticClass(),
                   &TStatusPanels::StaticClass(), &TStatusBar::StaticClass(), &TAnimate::StaticClass()});
}
