inherited frmPortalUser: TfrmPortalUser
  Caption = 'Portal 用户信息查询'
  ClientWidth = 360
  ClientHeight = 300
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  object grUser: TStringAlignGrid
    Left = 8
    Top = 8
    Width = 344
    Height = 240
    ColCount = 2
    DefaultColWidth = 160
    FixedCols = 0
    RowCount = 2
    FixedRows = 1
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect]
    TabOrder = 0
  end
  object BitBtn1: TBitBtn
    Left = 160
    Top = 262
    Width = 89
    Height = 28
    Caption = '确定'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object BitBtn2: TBitBtn
    Left = 260
    Top = 262
    Width = 89
    Height = 28
    Cancel = True
    Caption = '取消'
    ModalResult = 2
    TabOrder = 2
  end
end
