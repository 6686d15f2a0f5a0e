/*
 * Draws the plug-in's forms into PNG files for the run command. UseScreenMetrics installs one
 * process-wide pango metrics object that later pictures measure with. While a THostDialogPictures
 * object lives, it wraps the application's dialog driver: each dialog that has a form is written
 * as a numbered PNG, and then the earlier driver (or the default button) answers it. The
 * destructor puts the earlier driver back. ParsePictureArg fills the options, and FinishPictures
 * writes the final picture and may keep a window open after the script.
 */
#include "host/HostPicture.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "host/HostRun.h"
#include "host/HostWindow.h"
#include "kulr31/DLLBaseCtrller.h"
#include "platform/paint/PaintDevice.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PangoMetrics.h"
#include "platform/vcl/Painting.h"

void UseScreenMetrics() {
  // static, so the pointer handed to SetTextMetrics stays valid for the rest of the process.
  static TPangoTextMetrics metrics;
  SetTextMetrics(&metrics);
}

bool WriteFormPicture(TCustomForm& form, const std::string& file, std::ostream& err) {
  try {
    PaintFormPicture(form)->WritePng(file);
    return true;
  } catch (const Exception& e) {
    // Exception messages are system-code-page bytes and are converted before they reach the UTF-8
    // terminal.
    err << "kulr31-host: " << WideToUtf8(CodePageToWide(CP_ACP, e.Message())) << "\n";
  }
  return false;
}

THostDialogPictures::THostDialogPictures(const std::string& dir, std::ostream& err) : FDir(dir), FErr(err) {
  // An empty folder turns the feature off. FInstalled stays false, so the destructor leaves the
  // dialog driver alone.
  if (FDir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(FDir, ec);
  if (ec) {
    FErr << "kulr31-host: cannot make the picture folder \"" << FDir << "\": " << ec.message() << "\n";
    // When the folder cannot be made, Ok() reports false and no driver is installed.
    FOk = false;
    return;
  }
  // The earlier driver is kept so that answering stays chained to it and can be restored later.
  FPrevious = Application().DialogDriver();
  FInstalled = true;
  Application().SetDialogDriver([this](const TDialogRecord& record) {
    if (record.Form) {
      char name[32];
      // The counter is zero-padded and advances only for records that carry a form. The first
      // picture is "001-...", so the file names sort in the order the dialogs were shown.
      std::snprintf(name, sizeof name, "%03d-", ++FCount);
      // The class name is ASCII; anything else is left out of the file name.
      std::string cls;
      for (char c : record.FormClass)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) cls += c;
      const std::string file = (std::filesystem::path(FDir) / (name + cls + ".png")).string();
      if (!WriteFormPicture(*record.Form, file, FErr)) FOk = false;
    }
    if (FPrevious) return FPrevious(record);
    // With no earlier driver, the dialog is answered with its default button's result, or with 0
    // when DefaultButton is negative.
    return record.DefaultButton >= 0 ? static_cast<int>(record.Buttons[record.DefaultButton].Result) : 0;
  });
}

THostDialogPictures::~THostDialogPictures() {
  // The lambda captures this, so it must be taken off the application before the object goes away.
  if (FInstalled) Application().SetDialogDriver(FPrevious);
}

bool ParsePictureArg(const std::vector<std::string>& args, size_t& i, THostRunOptions& options) {
  const std::string& name = args[i];
  if (name == "--window") {
    if (options.Window) throw EHostRunError("run: --window given twice");
    options.Window = true;
    return true;
  }
  if (name != "--png" && name != "--png-each") return false;
  // The option's string doubles as its "given" flag: a non-empty value means it was already set.
  std::string& value = name == "--png" ? options.PngFile : options.PngEachDir;
  if (!value.empty()) throw EHostRunError("run: " + name + " given twice");
  if (i + 1 >= args.size() || args[i + 1].empty()) throw EHostRunError("run: " + name + " needs a value");
  // The value must exist and be non-empty. i moves onto it, so the caller's loop continues after
  // the value.
  value = args[++i];
  return true;
}

bool FinishPictures(const THostRunOptions& options, const THostDialogPictures& pictures,
                    TDLLBaseController& controller, TCustomForm& form, std::ostream& err) {
  bool ok = pictures.Ok();
  if (!options.PngFile.empty()) {
    // A freed form cannot be drawn, so this is counted as a failure rather than skipped silently.
    if (controller.IsFormFreed()) {
      err << "kulr31-host: no picture: the plug-in's form is already freed\n";
      ok = false;
    } else if (!WriteFormPicture(form, options.PngFile, err)) {
      ok = false;
    }
  }
  if (options.Window && !controller.IsFormFreed())
    RunHostWindow(form, [&controller] { return controller.IsFormFreed(); });
  return ok;
}
