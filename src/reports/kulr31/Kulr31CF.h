// Kulr31CF: the condition form of report "KULR31", subcontract goods
// returned at inspection: the subcontract supplier (a range or a list), the
// inspection-return date range and the source document (subcontract
// receipts, extension "A", or subcontract arrival notes, extension "B").
// Everything else (schemes, generation time, output, submission) is the
// report output form's.
#pragma once

#include <cstdint>

#include "forms/BaseRpt.h"

class TSelectPanel;

class TfrmKulr31 : public TfrmBaseRpt {
  KULR_CLASS(TfrmKulr31, TfrmBaseRpt)
  explicit TfrmKulr31(TComponent* owner);

  // ---- Components (bound by name from the form resource) ----
  TSelectPanel* sp01 = nullptr;
  TSelectPanel* sp02 = nullptr;
  TLabel* lbl1 = nullptr;
  TComboBox* cbo03 = nullptr;

  // ---- Operations ----
  void SetupProgram() override;
  bool Initialize(const Variant& hostParams) override;
  // F2 in sp01 opens the supplier lookup, in sp02's edits the date picker.
  void DoF2(uint16_t key, TControl* control) override;
  bool FillOptionTexts(Variant& texts, int32_t last) override;
  // The source chooses the extension name; a source text that matches no
  // item refuses the job (E;000001 naming lbl1) and focuses cbo03.
  bool FillOptionValues(Variant& values, int32_t last) override;

  // ---- Handlers (published) ----
  void FormCreate(TObject* sender);
};

// Registers the form class and its resource.
void RegisterKulr31Classes();
