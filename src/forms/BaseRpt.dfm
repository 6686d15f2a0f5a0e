inherited frmBaseRpt: TfrmBaseRpt
  Caption = 'frmBaseRpt'
  inherited pgOption: TExtPageControl
    inherited tsOption2: TTabSheet
      object lblDateType: TLabel
        Left = 8
        Top = 12
        Caption = '日期类型'
      end
      object cboDateType: TComboBox
        Left = 60
        Top = 8
        Width = 140
        Style = csDropDownList
        TabOrder = 1
        Items.Strings = (
          '公历 YYYYMMDD'
          '公历 MMDDYYYY'
          '公历 DDMMYYYY'
          '民国年 YYMMDD'
          '民国年 YYYMMDD')
      end
      object grpGenType: TGroupBox
        Left = 242
        Top = 31
        Width = 146
        Height = 62
        Caption = '报表生成选项'
        Hint = '信息生成的类型'
        TabOrder = 5
        object chkView: TCheckBox
          Left = 8
          Top = 14
          Width = 120
          Height = 17
          Caption = '生成报表'
          Hint = '生成报表档'
          Checked = True
          TabOrder = 0
          OnClick = chkViewClick
        end
        object chkHTML: TCheckBox
          Left = 8
          Top = 28
          Width = 120
          Height = 17
          Caption = '可供网页浏览'
          Hint = '直接生成HTML'
          TabOrder = 1
          OnClick = chkViewClick
        end
        object chkDirectPrint: TCheckBox
          Left = 8
          Top = 42
          Width = 120
          Height = 17
          Caption = '直接打印'
          Enabled = False
          TabOrder = 2
          OnClick = chkViewClick
        end
      end
      object grpNote: TGroupBox
        Left = 8
        Top = 152
        Width = 420
        Height = 99
        Caption = '页脚'
        TabOrder = 6
        object lblNoteID: TLabel
          Left = 8
          Top = 20
          Caption = '编号'
        end
        object edNoteID: TEdit
          Left = 48
          Top = 16
          Width = 70
          MaxLength = 6
          Hint = '[F2]页脚信息查询'
          TabOrder = 0
          OnEnter = CodeEnter
          OnExit = edNoteIDExit
        end
        object btnNote: TF2Button
          Left = 119
          Top = 16
          Hint = '页脚信息查询'
          Flat = True
          F2Control = edNoteID
        end
        object chkNoteEPPrint: TCheckBox
          Left = 160
          Top = 18
          Width = 120
          Height = 17
          Caption = '每页打印页脚'
          TabOrder = 1
        end
        object lblNote1: TLabel
          Left = 8
          Top = 44
          Caption = '页脚一'
        end
        object edNote1: TEdit
          Left = 56
          Top = 40
          Width = 350
          TabOrder = 2
        end
        object lblNote2: TLabel
          Left = 8
          Top = 60
          Caption = '页脚二'
        end
        object edNote2: TEdit
          Left = 56
          Top = 56
          Width = 350
          TabOrder = 3
        end
        object lblNote3: TLabel
          Left = 8
          Top = 76
          Caption = '页脚三'
        end
        object edNote3: TEdit
          Left = 56
          Top = 72
          Width = 350
          TabOrder = 4
        end
      end
      object grpSignIn: TGroupBox
        Left = 8
        Top = 256
        Width = 420
        Height = 99
        Caption = '签核'
        TabOrder = 7
        object lblSignInID: TLabel
          Left = 8
          Top = 20
          Caption = '编号'
        end
        object edSignInID: TEdit
          Left = 48
          Top = 16
          Width = 70
          MaxLength = 6
          Hint = '[F2]签核信息查询'
          TabOrder = 0
          OnEnter = CodeEnter
          OnExit = edSignInIDExit
        end
        object btnSignIn: TF2Button
          Left = 119
          Top = 16
          Hint = '签核信息查询'
          Flat = True
          F2Control = edSignInID
        end
        object chkSignInEPPrint: TCheckBox
          Left = 160
          Top = 18
          Width = 120
          Height = 17
          Caption = '每页打印签核'
          TabOrder = 1
        end
        object lblSignIn1: TLabel
          Left = 8
          Top = 44
          Caption = '签核一'
        end
        object edSignIn1: TEdit
          Left = 56
          Top = 40
          Width = 350
          TabOrder = 2
        end
        object lblSignIn2: TLabel
          Left = 8
          Top = 60
          Caption = '签核二'
        end
        object edSignIn2: TEdit
          Left = 56
          Top = 56
          Width = 350
          TabOrder = 3
        end
        object lblSignIn3: TLabel
          Left = 8
          Top = 76
          Caption = '签核三'
        end
        object edSignIn3: TEdit
          Left = 56
          Top = 72
          Width = 350
          TabOrder = 4
        end
      end
    end
  end
  inherited Panel1: TPanel
    inherited btnOk: TBitBtn
      Left = 195
      Top = 8
      Width = 81
      Height = 29
      Caption = '后台处理'
      Hint = '后台处理'
    end
    inherited btnCancel: TBitBtn
      Left = 301
      Top = 8
      Width = 81
      Height = 29
    end
    inherited btnPeriod: TSpeedButton
      Left = 395
    end
    object btnQuery: TBitBtn
      Left = 8
      Top = 8
      Width = 81
      Height = 29
      Caption = '直接查询'
      Hint = '直接查询'
      TabOrder = 2
      OnClick = btnQueryClick
    end
    object btnDesign: TBitBtn
      Left = 101
      Top = 8
      Width = 81
      Height = 29
      Caption = '设计报表'
      Hint = '设计报表'
      TabOrder = 3
      OnClick = btnDesignClick
    end
    object btnWebDesign: TBitBtn
      Left = 480
      Top = 8
      Width = 81
      Height = 29
      Caption = 'web报表'
      Hint = 'web报表'
      TabOrder = 4
      OnClick = btnWebDesignClick
    end
  end
end
