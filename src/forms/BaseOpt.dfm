inherited frmBaseOpt: TfrmBaseOpt
  Caption = 'frmBaseOpt'
  inherited pgOption: TExtPageControl
    OnChange = OptionPageChange
    inherited tsOption2: TTabSheet
      object grpGenTime: TGroupBox
        Left = 8
        Top = 41
        Width = 220
        Height = 115
        Caption = '生成时间'
        TabOrder = 2
        object rdoRealTime: TRadioButton
          Left = 8
          Top = 12
          Width = 200
          Height = 17
          Caption = '实时生成信息'
          TabOrder = 0
          OnClick = rdoQueueClick
        end
        object rdoQueue: TRadioButton
          Left = 8
          Top = 28
          Width = 200
          Height = 17
          Caption = '放入工作队列'
          Checked = True
          TabOrder = 1
          OnClick = rdoQueueClick
        end
        object rdoExceptTime: TRadioButton
          Left = 8
          Top = 43
          Width = 200
          Height = 17
          Caption = '在下列时间生成信息'
          TabOrder = 2
          OnClick = rdoExceptTimeClick
        end
        object pnlTime: TPanel
          Left = 8
          Top = 60
          Width = 204
          Height = 50
          BevelOuter = bvNone
          Enabled = False
          TabOrder = 3
          object edDate: TMaskEdit
            Left = 4
            Top = 2
            Width = 85
            Hint = '[F2]日期快手'
            TabOrder = 0
          end
          object btnDate: TF2Button
            Left = 90
            Top = 2
            Width = 21
            Height = 21
          end
          object edHour: TSpinEdit
            Left = 4
            Top = 26
            Width = 41
            Height = 22
            MaxValue = 23
            MinValue = 0
            TabOrder = 1
            Value = 0
          end
          object lalHour: TLabel
            Left = 46
            Top = 30
            Caption = '时'
          end
          object edMin: TSpinEdit
            Left = 66
            Top = 26
            Width = 41
            Height = 22
            MaxValue = 59
            MinValue = 0
            TabOrder = 2
            Value = 0
          end
          object lblMin: TLabel
            Left = 108
            Top = 30
            Caption = '分'
          end
          object edSec: TSpinEdit
            Left = 128
            Top = 26
            Width = 41
            Height = 22
            MaxValue = 59
            MinValue = 0
            TabOrder = 3
            Value = 0
          end
          object lblSec: TLabel
            Left = 170
            Top = 30
            Caption = '秒'
          end
        end
      end
      object chkNotify: TCheckBox
        Left = 8
        Top = 162
        Width = 97
        Height = 17
        Caption = '完成后通知'
        TabOrder = 3
        OnClick = chkNotifyClick
        Visible = False
      end
      object btnNotify: TBitBtn
        Left = 108
        Top = 160
        Width = 25
        Height = 21
        Hint = '选择需要通知的用户'
        Enabled = False
        TabOrder = 4
        OnClick = btnNotifyClick
        Visible = False
      end
      object grpAlarm: TGroupBox
        Left = 232
        Top = 41
        Width = 100
        Height = 60
        Caption = '通知方式'
        TabOrder = 5
        Visible = False
        object chkZubPager: TCheckBox
          Left = 8
          Top = 16
          Width = 84
          Height = 17
          Caption = 'B.B.CALL'
          TabOrder = 0
        end
        object chkAlarm: TCheckBox
          Left = 8
          Top = 36
          Width = 84
          Height = 17
          Caption = '显示讯息'
          TabOrder = 1
        end
      end
    end
    object tsPeriodOption: TTabSheet
      Caption = '周期性设置'
      TabVisible = False
      object lblPeriodTime: TLabel
        Left = 8
        Top = 8
        Caption = '运行时间'
      end
      object sePeriodHour: TSpinEdit
        OnChange = ScheduleChange
        Left = 64
        Top = 4
        Width = 41
        Height = 22
        MaxValue = 23
        MinValue = 0
        TabOrder = 0
        Value = 0
        OnExit = RunTimeExit
      end
      object sePeriodMin: TSpinEdit
        OnChange = ScheduleChange
        Left = 108
        Top = 4
        Width = 41
        Height = 22
        MaxValue = 59
        MinValue = 0
        TabOrder = 1
        Value = 0
        OnExit = RunTimeExit
      end
      object gbCycleStyle: TGroupBox
        Left = 4
        Top = 30
        Width = 520
        Height = 100
        Caption = '循环模式'
        TabOrder = 2
        object rdoEveryday: TRadioButton
          Left = 8
          Top = 16
          Width = 90
          Height = 17
          Caption = '每天'
          Checked = True
          TabOrder = 0
          OnClick = CycleStyleClick
        end
        object rdoEveryWeek: TRadioButton
          Left = 8
          Top = 36
          Width = 90
          Height = 17
          Caption = '每周'
          TabOrder = 1
          OnClick = CycleStyleClick
        end
        object rdoEveryMonth: TRadioButton
          Left = 8
          Top = 56
          Width = 90
          Height = 17
          Caption = '每月'
          TabOrder = 2
          OnClick = CycleStyleClick
        end
        object rbEveryHour: TRadioButton
          Left = 8
          Top = 76
          Width = 90
          Height = 17
          Caption = '每小时'
          TabOrder = 3
          OnClick = CycleStyleClick
        end
        object pnDay: TPanel
          Left = 110
          Top = 13
          Width = 400
          Height = 80
          BevelOuter = bvNone
          TabOrder = 4
          object lblDay1: TLabel
            Left = 4
            Top = 8
            Caption = '每'
          end
          object meDay: TSpinEdit
            OnChange = ScheduleChange
            Left = 24
            Top = 4
            Width = 49
            Height = 22
            MaxValue = 999
            MinValue = 1
            TabOrder = 0
            Value = 1
            OnExit = CountExit
          end
          object lblDay2: TLabel
            Left = 76
            Top = 8
            Caption = '天'
          end
        end
        object pnWeek: TPanel
          Left = 110
          Top = 13
          Width = 400
          Height = 80
          BevelOuter = bvNone
          TabOrder = 5
          Visible = False
          object lblWeek1: TLabel
            Left = 4
            Top = 8
            Caption = '每'
          end
          object meWeek: TSpinEdit
            OnChange = ScheduleChange
            Left = 24
            Top = 4
            Width = 41
            Height = 22
            MaxValue = 99
            MinValue = 1
            TabOrder = 0
            Value = 1
            OnExit = CountExit
          end
          object lblWeek2: TLabel
            Left = 68
            Top = 8
            Caption = '周的'
          end
          object cboDayofWeek: TComboBox
            OnChange = ScheduleChange
            Left = 100
            Top = 4
            Width = 80
            Height = 21
            Style = csDropDownList
            TabOrder = 1
            Items.Strings = (
              '星期日'
              '星期一'
              '星期二'
              '星期三'
              '星期四'
              '星期五'
              '星期六')
          end
        end
        object pnMonth: TPanel
          Left = 110
          Top = 13
          Width = 400
          Height = 80
          BevelOuter = bvNone
          TabOrder = 6
          Visible = False
          object rdomonth_1: TRadioButton
            Left = 4
            Top = 6
            Width = 20
            Height = 17
            Checked = True
            TabOrder = 0
            OnClick = CycleStyleClick
          end
          object meMonth_M1: TSpinEdit
            OnChange = ScheduleChange
            Left = 26
            Top = 4
            Width = 41
            Height = 22
            MaxValue = 99
            MinValue = 1
            TabOrder = 1
            Value = 1
            OnExit = CountExit
          end
          object meMonth_D: TSpinEdit
            OnChange = ScheduleChange
            Left = 100
            Top = 4
            Width = 41
            Height = 22
            MaxValue = 31
            MinValue = 1
            TabOrder = 2
            Value = 1
            OnExit = meMonth_DExit
          end
          object rdomonth_2: TRadioButton
            Left = 4
            Top = 34
            Width = 20
            Height = 17
            TabOrder = 3
            OnClick = CycleStyleClick
          end
          object meMonth_M2: TSpinEdit
            OnChange = ScheduleChange
            Left = 26
            Top = 32
            Width = 41
            Height = 22
            MaxValue = 99
            MinValue = 1
            TabOrder = 4
            Value = 1
            OnExit = CountExit
          end
          object cbo1Month_M2: TComboBox
            OnChange = ScheduleChange
            Left = 100
            Top = 32
            Width = 70
            Height = 21
            Style = csDropDownList
            TabOrder = 5
            Items.Strings = (
              '第 1 个'
              '第 2 个'
              '第 3 个'
              '第 4 个'
              '最后')
          end
          object cbo2Month_M2: TComboBox
            OnChange = ScheduleChange
            Left = 174
            Top = 32
            Width = 80
            Height = 21
            Style = csDropDownList
            TabOrder = 6
            Items.Strings = (
              '星期日'
              '星期一'
              '星期二'
              '星期三'
              '星期四'
              '星期五'
              '星期六')
          end
        end
        object pnEveryHour: TPanel
          Left = 103
          Top = 70
          Width = 300
          Height = 26
          BevelOuter = bvNone
          TabOrder = 7
          Visible = False
          object lblEveryHour1: TLabel
            Left = 4
            Top = 6
            Caption = '每隔'
          end
          object edEveryHour: TEdit
            Left = 36
            Top = 2
            Width = 57
            MaxLength = 6
            TabOrder = 0
            Text = '1'
            OnExit = edEveryHourExit
            OnKeyPress = edEveryHourKeyPress
          end
          object lblEveryHour2: TLabel
            Left = 96
            Top = 6
            Caption = '小时处理一次数据'
          end
        end
      end
      object gbCycleRang: TGroupBox
        Left = 4
        Top = 134
        Width = 520
        Height = 90
        Caption = '循环范围'
        TabOrder = 3
        object lblStartDate: TLabel
          Left = 8
          Top = 20
          Caption = '开始日期'
        end
        object meStartDate: TMaskEdit
          OnChange = ScheduleChange
          Left = 64
          Top = 16
          Width = 85
          Hint = '[F2]日期快手'
          TabOrder = 0
        end
        object btnStartDate: TF2Button
          Left = 150
          Top = 16
          Width = 21
          Height = 21
        end
        object rbCycleRang_1: TRadioButton
          Left = 200
          Top = 14
          Width = 120
          Height = 17
          Caption = '没有退出日期'
          Checked = True
          TabOrder = 1
          OnClick = CycleRangeClick
        end
        object rbCycleRang_2: TRadioButton
          Left = 200
          Top = 38
          Width = 70
          Height = 17
          Caption = '在反复'
          TabOrder = 2
          OnClick = CycleRangeClick
        end
        object meCycleRang_2: TSpinEdit
          Left = 272
          Top = 36
          Width = 49
          Height = 22
          MaxValue = 999
          MinValue = 1
          TabOrder = 3
          Value = 1
          OnChange = meCycleRang_2Change
          OnExit = CountExit
        end
        object lblCycleRang_2: TLabel
          Left = 324
          Top = 40
          Caption = '次后退出'
        end
        object rbCycleRang_3: TRadioButton
          Left = 200
          Top = 62
          Width = 70
          Height = 17
          Caption = '退出日期'
          TabOrder = 4
          OnClick = CycleRangeClick
        end
        object lblPeriod11: TLabel
          Left = 8
          Top = 44
          Caption = '开始日期'
        end
        object meEndDate: TMaskEdit
          Left = 272
          Top = 60
          Width = 85
          Hint = '[F2]日期快手'
          TabOrder = 5
          OnChange = meEndDateChange
          OnExit = meEndDateExit
        end
        object btnEndDate: TF2Button
          Left = 358
          Top = 60
          Width = 21
          Height = 21
        end
        object lbNextRuns: TListBox
          Left = 396
          Top = 10
          Width = 118
          Height = 76
          Hint = '最近五次运行'
          ShowHint = True
          TabStop = False
          TabOrder = 6
        end
      end
      object gbDynamicFields: TGroupBox
        Left = 4
        Top = 228
        Width = 520
        Height = 110
        Caption = '变动字段'
        TabOrder = 4
        object cbocondition: TComboBox
          Left = 8
          Top = 16
          Width = 200
          Height = 21
          Style = csDropDownList
          TabOrder = 0
          OnChange = cboconditionChange
        end
        object pnEdit: TPanel
          Left = 4
          Top = 42
          Width = 510
          Height = 30
          BevelOuter = bvNone
          TabOrder = 1
          object edChangeDate: TCheckBox
            Left = 4
            Top = 6
            Width = 90
            Height = 17
            Caption = '变动日期'
            TabOrder = 0
            OnClick = ChangeDateClick
          end
          object seDay1: TSpinEdit
            Left = 170
            Top = 4
            Width = 41
            Height = 22
            Enabled = False
            MaxLength = 3
            MaxValue = 99
            MinValue = -99
            TabOrder = 1
            Value = 0
            OnExit = OffsetExit
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
          object cboDay1: TComboBox
            Left = 214
            Top = 4
            Width = 41
            Height = 21
            Style = csDropDownList
            Enabled = False
            TabOrder = 2
            Items.Strings = (
              '周'
              '月')
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
          object cboDay2: TComboBox
            Left = 258
            Top = 4
            Width = 73
            Height = 21
            Style = csDropDownList
            Enabled = False
            TabOrder = 3
            Items.Strings = (
              '加/减'
              '第一天'
              '最后一天')
            OnChange = RuleModeChange
            OnEnter = RuleEditorEnter
          end
          object seDay2: TSpinEdit
            Left = 334
            Top = 4
            Width = 49
            Height = 22
            Enabled = False
            MaxLength = 4
            MaxValue = 999
            MinValue = -999
            TabOrder = 4
            Value = 0
            OnExit = OffsetExit
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
        end
        object pnSp: TPanel
          Left = 4
          Top = 42
          Width = 510
          Height = 60
          BevelOuter = bvNone
          TabOrder = 2
          Visible = False
          object spChangeDate_B: TCheckBox
            Left = 4
            Top = 6
            Width = 110
            Height = 17
            Caption = '变动起始日期'
            TabOrder = 0
            OnClick = ChangeDateClick
          end
          object seDay_B1: TSpinEdit
            Left = 170
            Top = 4
            Width = 41
            Height = 22
            Enabled = False
            MaxLength = 3
            MaxValue = 99
            MinValue = -99
            TabOrder = 1
            Value = 0
            OnExit = OffsetExit
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
          object cboDay_B1: TComboBox
            Left = 214
            Top = 4
            Width = 41
            Height = 21
            Style = csDropDownList
            Enabled = False
            TabOrder = 2
            Items.Strings = (
              '周'
              '月')
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
          object cboDay_B2: TComboBox
            Left = 258
            Top = 4
            Width = 73
            Height = 21
            Style = csDropDownList
            Enabled = False
            TabOrder = 3
            Items.Strings = (
              '加/减'
              '第一天'
              '最后一天')
            OnChange = RuleModeChange
            OnEnter = RuleEditorEnter
          end
          object seDay_B2: TSpinEdit
            Left = 334
            Top = 4
            Width = 49
            Height = 22
            Enabled = False
            MaxLength = 4
            MaxValue = 999
            MinValue = -999
            TabOrder = 4
            Value = 0
            OnExit = OffsetExit
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
          object spChangeDate_E: TCheckBox
            Left = 4
            Top = 34
            Width = 110
            Height = 17
            Caption = '变动截止日期'
            TabOrder = 5
            OnClick = ChangeDateClick
          end
          object seDay_E1: TSpinEdit
            Left = 170
            Top = 32
            Width = 41
            Height = 22
            Enabled = False
            MaxLength = 3
            MaxValue = 99
            MinValue = -99
            TabOrder = 6
            Value = 0
            OnExit = OffsetExit
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
          object cboDay_E1: TComboBox
            Left = 214
            Top = 32
            Width = 41
            Height = 21
            Style = csDropDownList
            Enabled = False
            TabOrder = 7
            Items.Strings = (
              '周'
              '月')
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
          object cboDay_E2: TComboBox
            Left = 258
            Top = 32
            Width = 73
            Height = 21
            Style = csDropDownList
            Enabled = False
            TabOrder = 8
            Items.Strings = (
              '加/减'
              '第一天'
              '最后一天')
            OnChange = RuleModeChange
            OnEnter = RuleEditorEnter
          end
          object seDay_E2: TSpinEdit
            Left = 334
            Top = 32
            Width = 49
            Height = 22
            Enabled = False
            MaxLength = 4
            MaxValue = 999
            MinValue = -999
            TabOrder = 9
            Value = 0
            OnExit = OffsetExit
            OnChange = RuleEditorChange
            OnEnter = RuleEditorEnter
          end
        end
      end
    end
  end
  inherited Panel1: TPanel
    inherited btnCancel: TBitBtn
      OnClick = OptionCancelClick
    end
    object btnPeriod: TSpeedButton
      Left = 8
      Top = 6
      Width = 70
      Height = 25
      AllowAllUp = True
      GroupIndex = 2
      Caption = '周期性'
      Hint = '周期性工作设置'
      OnClick = btnPeriodClick
    end
    object btnSpd: TSpeedButton
      Left = 0
      Top = 6
      Width = 13
      Height = 25
      Caption = '▼'
      OnClick = btnSpdClick
    end
    object btnOK01: TBitBtn
      Left = 0
      Top = 6
      Width = 25
      Height = 25
      Visible = False
    end
    object btnOK02: TBitBtn
      Left = 0
      Top = 6
      Width = 25
      Height = 25
      Visible = False
    end
  end
  inherited pnlCondition: TPanel
    inherited ToolBar1: TToolBar
      inherited btnInsert: TToolButton
        OnClick = OptionInsertClick
      end
    end
  end
  object pmOKExit: TPopupMenu
    object miOKExit: TMenuItem
      Caption = '处理后直接退出作业(&C)'
      OnClick = miOKExitClick
    end
    object miOKNoExit: TMenuItem
      Caption = '处理后并不退出作业(&B)'
      OnClick = miOKNoExitClick
    end
  end
end
