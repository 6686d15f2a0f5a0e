inherited frmGeneCondition: TfrmGeneCondition
  Left = 0
  Top = 0
  BorderIcons = []
  BorderStyle = bsDialog
  Width = 420
  Height = 211
  Font.Name = 'MS Sans Serif'
  KeyPreview = True
  OnKeyPress = FormKeyPress
  object lblCondition: TDBLabel
    Left = 8
    Top = 12
    Caption = '         方案名'
    FocusControl = edConName
  end
  object edConName: TEdit
    Left = 96
    Top = 8
    Width = 160
    Height = 21
    Color = $AFFFFF
    MaxLength = 20
    TabOrder = 0
  end
  object gbDateFields: TGroupBox
    Left = 4
    Top = 34
    Width = 404
    Height = 108
    Caption = '日期字段'
    TabOrder = 1
    object lblPeriod13: TLabel
      Left = 8
      Top = 20
      Caption = '      条件'
    end
    object cbodatecondition: TComboBox
      Left = 92
      Top = 16
      Width = 160
      Height = 21
      Style = csDropDownList
      TabOrder = 0
      OnChange = cbodateconditionChange
    end
    object pnSp: TPanel
      Left = 4
      Top = 42
      Width = 396
      Height = 60
      BevelOuter = bvNone
      TabOrder = 1
        object spDate_B: TBitCheckBox
          Left = 8
          Top = 6
          Width = 73
          Height = 17
          Caption = '起始日期'
          TabOrder = 0
          OnClick = spDate_BClick
        end
        object lblPeriodB: TLabel
          Left = 84
          Top = 8
          Caption = '        =预定运行日'
        end
        object seSetDay_B1: TSpinEdit
          Left = 166
          Top = 4
          Width = 41
          Height = 22
          Enabled = False
          MaxLength = 3
          MaxValue = 99
          MinValue = -99
          TabOrder = 1
          Value = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object cboSetDay_B1: TComboBox
          Left = 210
          Top = 4
          Width = 41
          Height = 21
          Style = csDropDownList
          Enabled = False
          TabOrder = 2
          OnChange = cboSetDay1Change
          OnEnter = seSetDay_B1Enter
          Items.Strings = (
            '周'
            '月')
        end
        object cboSetDay_B2: TComboBox
          Left = 254
          Top = 4
          Width = 73
          Height = 21
          Style = csDropDownList
          Enabled = False
          TabOrder = 3
          OnChange = cboSetDay_B2Change
          OnEnter = seSetDay_B1Enter
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
        end
        object seSetDay_B2: TSpinEdit
          Left = 330
          Top = 4
          Width = 49
          Height = 22
          Enabled = False
          MaxLength = 4
          MaxValue = 999
          MinValue = -999
          TabOrder = 4
          Value = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object lblPeriodB1: TLabel
          Left = 382
          Top = 8
          Caption = '天'
        end
        object spDate_E: TBitCheckBox
          Left = 8
          Top = 32
          Width = 73
          Height = 17
          Caption = '截止日期'
          TabOrder = 5
          OnClick = spDate_EClick
        end
        object lblPeriodE: TLabel
          Left = 84
          Top = 34
          Caption = '        =预定运行日'
        end
        object seSetDay_E1: TSpinEdit
          Left = 166
          Top = 30
          Width = 41
          Height = 22
          Enabled = False
          MaxLength = 3
          MaxValue = 99
          MinValue = -99
          TabOrder = 6
          Value = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object cboSetDay_E1: TComboBox
          Left = 210
          Top = 30
          Width = 41
          Height = 21
          Style = csDropDownList
          Enabled = False
          TabOrder = 7
          OnChange = cboSetDay1Change
          OnEnter = seSetDay_B1Enter
          Items.Strings = (
            '周'
            '月')
        end
        object cboSetDay_E2: TComboBox
          Left = 254
          Top = 30
          Width = 73
          Height = 21
          Style = csDropDownList
          Enabled = False
          TabOrder = 8
          OnChange = cboSetDay_E2Change
          OnEnter = seSetDay_B1Enter
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
        end
        object seSetDay_E2: TSpinEdit
          Left = 330
          Top = 30
          Width = 49
          Height = 22
          Enabled = False
          MaxLength = 4
          MaxValue = 999
          MinValue = -999
          TabOrder = 9
          Value = 0
          OnChange = seSetDay_B1Change
          OnEnter = seSetDay_B1Enter
          OnExit = seSetDay_B1Exit
        end
        object lblPeriodE1: TLabel
          Left = 382
          Top = 34
          Caption = '天'
        end
    end
    object pnEdit: TPanel
      Left = 4
      Top = 42
      Width = 396
      Height = 60
      BevelOuter = bvNone
      TabOrder = 2
        object edSetDate: TBitCheckBox
          Left = 8
          Top = 6
          Width = 73
          Height = 17
          Caption = '变动日期'
          TabOrder = 0
          OnClick = edSetDateClick
        end
        object lblPeriod15: TLabel
          Left = 84
          Top = 8
          Caption = '=预定运行日'
        end
        object seSetDay1: TSpinEdit
          Left = 166
          Top = 4
          Width = 41
          Height = 22
          Enabled = False
          MaxLength = 3
          MaxValue = 99
          MinValue = -99
          TabOrder = 1
          Value = 0
          OnChange = seSetDay1Change
          OnEnter = seSetDay1Enter
          OnExit = seSetDay1Exit
        end
        object cboSetDay1: TComboBox
          Left = 210
          Top = 4
          Width = 41
          Height = 21
          Style = csDropDownList
          Enabled = False
          TabOrder = 2
          OnChange = cboSetDay1Change
          OnEnter = seSetDay1Enter
          Items.Strings = (
            '周'
            '月')
        end
        object cboSetDay2: TComboBox
          Left = 254
          Top = 4
          Width = 73
          Height = 21
          Style = csDropDownList
          Enabled = False
          TabOrder = 3
          OnChange = cboSetDay2Change
          OnEnter = seSetDay1Enter
          Items.Strings = (
            '加/减'
            '第一天'
            '最后一天')
        end
        object seSetDay2: TSpinEdit
          Left = 330
          Top = 4
          Width = 49
          Height = 22
          Enabled = False
          MaxLength = 4
          MaxValue = 999
          MinValue = -999
          TabOrder = 4
          Value = 0
          OnChange = seSetDay1Change
          OnEnter = seSetDay1Enter
          OnExit = seSetDay1Exit
        end
        object lblPeriod16: TLabel
          Left = 382
          Top = 8
          Caption = '天'
        end
    end
  end
  object lblPreview: TLabel
    Left = 8
    Top = 146
    Width = 210
    Height = 30
  end
  object btnOk: TBitBtn
    Left = 228
    Top = 150
    Width = 81
    Height = 28
    Caption = '确定'
    Hint = '确定'
    TabOrder = 2
    OnClick = btnOkClick
  end
  object btnCancel: TBitBtn
    Left = 320
    Top = 150
    Width = 81
    Height = 28
    Cancel = True
    Caption = '取消'
    Hint = '取消'
    ModalResult = 2
    TabOrder = 3
  end
end
