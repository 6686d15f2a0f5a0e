inherited frmNotify: TfrmNotify
  Caption = '被通知人'
  ClientWidth = 620
  ClientHeight = 300
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  object grReceive: TStringAlignGrid
    Left = 8
    Top = 8
    Width = 604
    Height = 240
    ColCount = 8
    DefaultColWidth = 72
    FixedCols = 0
    RowCount = 2
    FixedRows = 1
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing]
    ShowHint = True
    TabOrder = 0
    OnEditButtonClick = grReceiveEditButtonClick
    OnKeyDown = grReceiveKeyDown
    OnShowHintCell = grReceiveShowHintCell
  end
  object me04: TMemo
    Left = 8
    Top = 256
    Width = 40
    Height = 20
    Lines.Strings = (
      '[F2]系统用户开窗')
    TabOrder = 3
    Visible = False
  end
  object me01: TMemo
    Left = 56
    Top = 256
    Width = 40
    Height = 20
    Lines.Strings = (
      '1.系统用户'
      '5.Portal用户')
    TabOrder = 4
    Visible = False
  end
  object BitBtn1: TBitBtn
    Left = 420
    Top = 262
    Width = 89
    Height = 28
    Caption = '确定'
    Default = True
    ModalResult = 1
    TabOrder = 1
    OnClick = BitBtn1Click
  end
  object BitBtn2: TBitBtn
    Left = 520
    Top = 262
    Width = 89
    Height = 28
    Cancel = True
    Caption = '取消'
    ModalResult = 2
    TabOrder = 2
  end
end
