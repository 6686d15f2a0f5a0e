inherited frmConditionTestForm: TConditionTestForm
  Caption = '软件'
  object spCode: TSelectPanel
    Left = 13
    Top = 13
    Width = 171
    Height = 109
    Caption = '软件'
    Style = sp_UserChoice
    UserChoice = True
    BeginWords.Strings = (
      '软件'
      '软件')
    FinalWords.Strings = (
      '软件'
      '软件')
    HintWord = '软件'
    ChildHints.Strings = (
      '软件'
      '软件')
    GlyphIndex = 61
    OtherWidth = 353
    OtherHeight = 64
    TabOrder = 0
  end
  object edCode: TZubBtnDBEdit
    Left = 13
    Top = 140
    Width = 100
    Height = 21
    Caption = '软件'
    ButtonHint = '软件'
    TabOrder = 1
  end
end
