// Pictures of the plug-in's forms for the host's run command: "--png FILE"
// writes the form as it stands after the session script, "--png-each DIR"
// one picture per dialog or modal form shown while the script plays
// (001-TMessageForm.png, ...). Pictures measure and draw with the real fonts
// (pango), chosen before the plug-in makes its form.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/vcl/Application.h"

class TCustomForm;
class TDLLBaseController;
struct THostRunOptions;
class THostDialogPictures;

// Takes "--png FILE", "--png-each DIR" or "--window" at args[i] (moving i
// past a value); false for any other argument. Raises EHostRunError for a
// missing value or an option given twice.
bool ParsePictureArg(const std::vector<std::string>& args, size_t& i, THostRunOptions& options);

// After the script: writes the --png picture and shows the --window until
// the user closes it, unless the form is already freed. False when a
// picture (this one or one of pictures) could not be written.
bool FinishPictures(const THostRunOptions& options, const THostDialogPictures& pictures,
                    TDLLBaseController& controller, TCustomForm& form, std::ostream& err);

// Makes pango the text metrics of the process when pictures or a window
// are asked for. Once per run, before the form is made.
void UseScreenMetrics();

// Writes the form's picture; false, with the failure written to err, when
// the file cannot be written.
bool WriteFormPicture(TCustomForm& form, const std::string& file, std::ostream& err);

// While alive, every dialog or modal form the application shows is written
// to dir before the current dialog driver answers it. Nothing when dir is
// empty.
class THostDialogPictures {
public:
  THostDialogPictures(const std::string& dir, std::ostream& err);
  ~THostDialogPictures();
  THostDialogPictures(const THostDialogPictures&) = delete;
  THostDialogPictures& operator=(const THostDialogPictures&) = delete;
  // Whether every picture could be written.
  bool Ok() const { return FOk; }

private:
  std::string FDir;
  std::ostream& FErr;
  TApplication::TDialogDriver FPrevious;
  bool FInstalled = false;
  bool FOk = true;
  int FCount = 0;
};
