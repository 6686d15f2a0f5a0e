// ZubNotify: the recipients dialog of a job's completion notice. Each grid
// row is one person told when the job ends: id (with a lookup button),
// name, mobile number, e-mail address, user type and the three ways to tell
// (message, short message, e-mail). People are ERP users, found with the
// owning condition form's lookup, or, when the company uses its portal,
// portal users fetched from the portal web service.
//
// Keys: Down on the last row adds a row; Ctrl+Delete removes the current
// row (the only data row is emptied instead); F2 on the grid or its cell
// editor runs the lookup of the id cell.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/base/ZUBForm.h"
#include "notify/BriskGeneratorU.h"

class TBitBtn;
class TMemo;
class TStringAlignGrid;
class TfrmBaseGene;

// The grid's columns.
enum TRecipientColumn : int {
  rcId = 0,
  rcName,
  rcMobile,
  rcMail,
  rcType,
  rcByMessage,
  rcByShortMessage,
  rcByMail,
  RecipientColumnCount
};

class TfrmNotify : public TZUBForm {
  KULR_CLASS(TfrmNotify, TZUBForm)
  explicit TfrmNotify(TComponent* owner);
  // The portal settings ("StartupPortal", "Portal WS") reach the creation
  // step, which picks the user type from them.
  TfrmNotify(TComponent* owner, AnsiString portalSwitch, AnsiString portalAddress);

  TStringAlignGrid* grReceive = nullptr;
  TMemo* me04 = nullptr;
  TMemo* me01 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;

  void FormCreate(TObject* sender);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void grReceiveShowHintCell(TObject* sender, int col, int row, AnsiString& hint, bool& canShow);
  void grReceiveKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void grReceiveEditButtonClick(TObject* sender);
  void BitBtn1Click(TObject* sender);

  // The F2 action: the id lookup when control is the grid or its editor.
  virtual void DoF2(uint16_t key, TControl* control);

  AnsiString BuildRecipientDocument() const;
  void LoadRecipientDocument(const AnsiString& document);
  // The portal's answer decoded into the interface code page, or "" (no
  // address, no answer, or a failure the user was told about).
  AnsiString GetPortalUsers();

  // The grid's rows as recipients (row 1 first) and back.
  std::vector<TRecipientRow> Rows() const;
  void SetRows(const std::vector<TRecipientRow>& rows);

  const AnsiString& PortalSwitch() const { return FPortalSwitch; }
  const AnsiString& PortalAddress() const { return FPortalAddress; }
  // The document built at OK.
  const AnsiString& Document() const { return FDocument; }
  // The single user type line the dialog offers.
  AnsiString UserTypeLine() const;

private:
  TfrmBaseGene* ConditionForm() const;
  int InterfaceCodePage() const;
  void LookupErpUser();
  void LookupPortalUser();
  void ShowPortalError(const AnsiString& text);

  AnsiString FPortalSwitch;
  AnsiString FPortalAddress;
  AnsiString FDocument;
};

// Opens the dialog owned by owner (the condition form) on document and
// returns the document built at OK, or document when it was cancelled.
AnsiString EditRecipients(TComponent* owner, const AnsiString& document, const AnsiString& portalSwitch,
                          const AnsiString& portalAddress);

// Registers the notify dialogs' classes and their form resources, and
// installs the recipients dialog as the generation-options form's editor.
void RegisterNotifyClasses();
