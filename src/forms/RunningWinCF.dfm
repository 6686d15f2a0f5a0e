inherited frmRunningWinC: TfrmRunningWinC
  BorderIcons = []
  BorderStyle = bsNone
  ClientWidth = 158
  ClientHeight = 51
  Color = clAqua
  Position = poOwnerFormCenter
  Caption = '报表开启中，请稍候...'
  object Label1: TLabel
    Left = 8
    Top = 4
    Caption = '报表开启中，请稍候...'
    Font.Charset = GB2312_CHARSET
    Font.Color = clRed
    Font.Height = -13
    Font.Name = '宋体'
    Font.Style = []
    ParentFont = False
  end
  object Animate1: TAnimate
    Left = 60
    Top = 20
    Width = 16
    Height = 16
    CommonAVI = aviFindFile
    StopFrame = 0
  end
end
