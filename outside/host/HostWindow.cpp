/*
 * Shows a form, and the dialogs and modal forms it opens, in GTK windows, and turns GTK input into
 * the application's key, character and mouse dispatches. RunHostWindow installs a dialog driver
 * and a modal driver that each open a TFormWindow over the main window. It then runs the main
 * form's window until the form is gone or hidden, and restores the previous drivers. Each
 * TFormWindow runs its own nested GLib loop. A 20 ms timer and every input event pump the
 * application's messages, and the loop quits once its done predicate holds. GTK must be
 * initialised first, which OpenHostDisplay does.
 */
#include "host/HostWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/paint/PaintDevice.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Painting.h"

namespace {

// The deepest visible, enabled control of root under (x, y), with the point
// made local to it.
TControl* ControlAt(TWinControl& root, int& x, int& y) {
  // Children are tried from last to first, so where siblings overlap, the later one wins; hidden
  // ones are skipped. The point becomes child-relative: with a child at Left 10, Top 20 and 50x30
  // in size, (15, 25) becomes (5, 5).
  for (int i = root.ControlCount() - 1; i >= 0; --i) {
    TControl* child = root.Controls(i);
    if (!child || !child->Visible()) continue;
    const int lx = x - child->Left();
    const int ly = y - child->Top();
    if (lx < 0 || ly < 0 || lx >= child->Width() || ly >= child->Height()) continue;
    x = lx;
    y = ly;
    // A window control is searched further; any other control is a leaf. When no child holds the
    // point, root is returned with the point unchanged at that level.
    if (auto* win = dynamic_cast<TWinControl*>(child)) return ControlAt(*win, x, y);
    return child;
  }
  return &root;
}

TShiftState ShiftOf(guint state) {
  TShiftState shift;
  // GDK's Mod1 modifier is taken as Alt.
  if (state & GDK_SHIFT_MASK) shift.Include(ssShift);
  if (state & GDK_CONTROL_MASK) shift.Include(ssCtrl);
  if (state & GDK_MOD1_MASK) shift.Include(ssAlt);
  return shift;
}

// The virtual key of a key that is not typed text; 0 for the others.
uint16_t VirtualKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Delete: return VK_DELETE;
    case GDK_KEY_Insert: return VK_INSERT;
    case GDK_KEY_Home: return VK_HOME;
    case GDK_KEY_End: return VK_END;
    case GDK_KEY_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down: return VK_NEXT;
    case GDK_KEY_Left: return VK_LEFT;
    case GDK_KEY_Right: return VK_RIGHT;
    case GDK_KEY_Up: return VK_UP;
    case GDK_KEY_Down: return VK_DOWN;
  }
  // F1..F12 are consecutive in both key sets, so GDK_KEY_F3 maps to VK_F1 + 2.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return static_cast<uint16_t>(VK_F1 + (keyval - GDK_KEY_F1));
  return 0;
}

// One window showing one form, with its own loop while it is up.
class TFormWindow {
public:
  TFormWindow(TCustomForm& form, GtkWindow* over, std::function<bool()> done, std::function<void()> close)
      : FForm(form), FDone(std::move(done)), FClose(std::move(close)) {
    FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The caption is in the form font's code page; GTK wants UTF-8.
    const std::string title = WideToUtf8(CodePageToWide(form.Font()->CodePage(), form.Caption()));
    gtk_window_set_title(GTK_WINDOW(FWindow), title.c_str());
    // A window opened over another is transient for it and modal, so the window below takes no
    // input meanwhile.
    if (over) {
      gtk_window_set_transient_for(GTK_WINDOW(FWindow), over);
      gtk_window_set_modal(GTK_WINDOW(FWindow), TRUE);
    }
    gtk_window_set_resizable(GTK_WINDOW(FWindow), FALSE);
    FArea = gtk_drawing_area_new();
    // The window is fixed to the form's size, at least 1 pixel each way.
    gtk_widget_set_size_request(FArea, std::max(1, form.Width()), std::max(1, form.Height()));
    gtk_widget_set_can_focus(FArea, TRUE);
    gtk_widget_add_events(FArea, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK |
                                     GDK_KEY_RELEASE_MASK);
    gtk_container_add(GTK_CONTAINER(FWindow), FArea);
    FIm = gtk_im_multicontext_new();
    // Every handler gets this as its data, so the object must stay alive while the widgets can
    // emit signals.
    g_signal_connect(FIm, "commit", G_CALLBACK(+[](GtkIMContext*, gchar* text, gpointer self) {
                       static_cast<TFormWindow*>(self)->Commit(text);
                     }), this);
    g_signal_connect(FArea, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer self) -> gboolean {
                       static_cast<TFormWindow*>(self)->Draw(cr);
                       return TRUE;
                     }), this);
    g_signal_connect(FArea, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
                       return static_cast<TFormWindow*>(self)->Key(e);
                     }), this);
    g_signal_connect(FArea, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
                       return static_cast<TFormWindow*>(self)->Button(e, true);
                     }), this);
    g_signal_connect(FArea, "button-release-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
                       return static_cast<TFormWindow*>(self)->Button(e, false);
                     }), this);
    g_signal_connect(FWindow, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                       static_cast<TFormWindow*>(self)->CloseAsked();
                       return TRUE;
                     }), this);
    gtk_widget_show_all(FWindow);
    // The input method needs the area's GdkWindow, which exists only after show_all has realised
    // it; focusing it sends committed text to this window.
    gtk_im_context_set_client_window(FIm, gtk_widget_get_window(FArea));
    gtk_im_context_focus_in(FIm);
    gtk_widget_grab_focus(FArea);
  }

  ~TFormWindow() {
    // The input method's handlers are disconnected before the unref, since they carry this; the
    // area's handlers go with the destroyed window.
    g_signal_handlers_disconnect_matched(FIm, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    gtk_im_context_set_client_window(FIm, nullptr);
    g_object_unref(FIm);
    gtk_widget_destroy(FWindow);
  }

  GtkWindow* Window() const { return GTK_WINDOW(FWindow); }

  // Runs until done() says so; messages and timers of the application are
  // pumped between events.
  void Run() {
    FLoop = g_main_loop_new(nullptr, FALSE);
    // The timer pumps the application's messages and timers even without input, and quits the loop
    // once done holds.
    const guint timer = g_timeout_add(20, +[](gpointer self) -> gboolean {
      static_cast<TFormWindow*>(self)->AfterInput();
      return G_SOURCE_CONTINUE;
    }, this);
    // When done already holds, the loop is never entered; the timer is still removed.
    if (!FDone()) g_main_loop_run(FLoop);
    g_source_remove(timer);
    g_main_loop_unref(FLoop);
    FLoop = nullptr;
  }

private:
  void Draw(cairo_t* cr) {
    // Once done holds, painting stops.
    if (FDone()) return;
    TPaintDevice device(cr);
    PaintFormClient(FForm, device);
  }

  void AfterInput() {
    // Messages are processed before done is checked, so a result set by a queued message ends the
    // loop on this same pass.
    Application().ProcessMessages();
    if (FDone()) {
      if (FLoop && g_main_loop_is_running(FLoop)) g_main_loop_quit(FLoop);
      return;
    }
    gtk_widget_queue_draw(FArea);
  }

  void Commit(const gchar* text) {
    // Committed text arrives as UTF-8 and is dispatched byte by byte in the form's code page, so
    // one two-byte 936 character gives two key presses. Bytes still left when done becomes true
    // are dropped.
    const AnsiString bytes = WideToCodePage(FForm.Font()->CodePage(), Utf8ToWide(text));
    for (char c : bytes) {
      if (FDone()) break;
      Application().DispatchKeyPress(c);
    }
    AfterInput();
  }

  gboolean Key(GdkEventKey* event) {
    const uint16_t key = VirtualKey(event->keyval);
    const TShiftState shift = ShiftOf(event->state);
    // Only plain keys with no virtual key go to the input method; virtual keys and Ctrl or Alt
    // combinations skip it and reach PressKey.
    if (key == 0 && !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) &&
        gtk_im_context_filter_keypress(FIm, event))
      return TRUE;
    if (key != 0) {
      Application().PressKey(key, shift);
    } else {
      // Ctrl or Alt with a letter or digit: the key itself.
      const guint upper = gdk_keyval_to_upper(event->keyval);
      if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9'))
        Application().PressKey(static_cast<uint16_t>(upper), shift);
    }
    AfterInput();
    return TRUE;
  }

  gboolean Button(GdkEventButton* event, bool down) {
    // GDK's extra double and triple click events are ignored; their plain press events have
    // already come through.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    // Button 3 is right, 2 is middle, and every other button counts as left.
    const TMouseButton button = event->button == 3 ? mbRight : event->button == 2 ? mbMiddle : mbLeft;
    int x = static_cast<int>(event->x);
    int y = static_cast<int>(event->y);
    TShiftState shift = ShiftOf(event->state);
    if (down) {
      // The press hit-tests the form, and x, y become local to the control found. The held button
      // is added to shift.
      FPressed = ControlAt(FForm, x, y);
      shift.Include(button == mbRight ? ssRight : button == mbMiddle ? ssMiddle : ssLeft);
      Application().DispatchMouseDown(FPressed, button, shift, x, y);
    } else if (FPressed) {
      // The release goes to the control that had the press, in its
      // coordinates.
      int px = x, py = y;
      // A release with no recorded press dispatches nothing. Otherwise the release is dispatched
      // only when the pointer is still over the pressed control.
      TControl* under = ControlAt(FForm, px, py);
      x = px;
      y = py;
      // A control freed by the press is no longer under the pointer: its
      // release clicks nothing, as a lone release does.
      TControl* pressed = FPressed;
      FPressed = nullptr;
      if (under == pressed) Application().DispatchMouseUp(pressed, button, shift, x, y);
    }
    AfterInput();
    return TRUE;
  }

  // The window's close button only asks the form through FClose. The delete-event handler returns
  // TRUE, so GTK never destroys the window itself; the destructor does.
  void CloseAsked() {
    if (!FDone()) FClose();
    AfterInput();
  }

  TCustomForm& FForm;
  std::function<bool()> FDone;
  std::function<void()> FClose;
  GtkWidget* FWindow;
  GtkWidget* FArea;
  GtkIMContext* FIm;
  GMainLoop* FLoop = nullptr;
  TControl* FPressed = nullptr;
};

}  // namespace

bool OpenHostDisplay(std::ostream& err) {
  // gtk_init_check fails when no display can be opened; the message tells an unset or empty
  // DISPLAY apart from one that cannot be opened.
  if (gtk_init_check(nullptr, nullptr)) return true;
  const char* display = g_getenv("DISPLAY");
  err << "kulr31-host: --window needs a display, and "
      << (display && *display ? "the display named by DISPLAY cannot be opened" : "DISPLAY is not set")
      << " (use --png FILE for a picture instead)\n";
  return false;
}

void RunHostWindow(TCustomForm& form, const std::function<bool()>& formGone) {
  // main is captured by reference and set once the main window exists, so dialogs opened during
  // its run open over it.
  GtkWindow* main = nullptr;
  // Dialogs and modal forms shown while the window is up open over it and
  // answer with the result their buttons set; closing one cancels it.
  TApplication::TDialogDriver previous = Application().SetDialogDriver([&main](const TDialogRecord& record) {
    TCustomForm* dialog = record.Form;
    // The cancel result is the one of the record's cancel button, or mrCancel when there is none.
    // A record without a form returns it without showing anything.
    const TModalResult cancel =
        record.CancelButton >= 0 ? record.Buttons[record.CancelButton].Result : static_cast<TModalResult>(mrCancel);
    if (!dialog) return cancel;
    // Clearing the result first keeps an old result from ending the new loop at once.
    dialog->SetModalResult(mrNone);
    TFormWindow window(
        *dialog, main, [dialog] { return dialog->ModalResult() != mrNone; },
        [dialog, cancel] { dialog->SetModalResult(cancel); });
    window.Run();
    return dialog->ModalResult();
  });
  // A modal form runs in its window until a result is set or it is hidden;
  // closing the window cancels it.
  TApplication::TModalDriver previousModal = Application().SetModalDriver([&main](TCustomForm& modal) {
    // The modal loop ends when a result is set or the form is hidden; closing its window sets
    // mrCancel.
    TFormWindow window(
        modal, main, [&modal] { return modal.ModalResult() != mrNone || !modal.Visible(); },
        [&modal] { modal.SetModalResult(mrCancel); });
    window.Run();
  });
  {
    // The block destroys the main window before the drivers are restored, in the reverse order of
    // their setting. The pending GTK events left by the destroyed windows are then drained before
    // returning.
    TFormWindow window(
        form, nullptr, [&] { return formGone() || !form.Visible(); }, [&form] { form.Close(); });
    main = window.Window();
    window.Run();
  }
  Application().SetModalDriver(std::move(previousModal));
  Application().SetDialogDriver(std::move(previous));
  while (gtk_events_pending()) gtk_main_iteration();
}
