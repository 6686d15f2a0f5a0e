inherited frmKulr31: TfrmKulr31
  Width = 615
  Height = 454
  Caption = 'frmKulr31'
  inherited pgOption: TExtPageControl
    Width = 466
    Height = 380
    inherited tsOption1: TTabSheet
      object sp01: TSelectPanel
        Left = 13
        Top = 13
        Width = 171
        Height = 109
        Caption = '选择委外供应商编号'
        Style = sp_UserChoice
        UserChoice = True
        ValueType = vt_String
        CanOpenWin = True
        UseVertical = False
        ColumnsAutoSize = True
        ShowColumnHeader = False
        UseDiscard = False
        HideSelection = False
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        DateSign = '/'
        GlyphIndex = 61
        OtherHeight = 64
        OtherWidth = 353
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]供应商信息查询'
          '供应商信息查询'
          '[F2]供应商信息查询'
          '供应商信息查询'
          '[F2]供应商信息查询'
          '供应商信息查询'
          '多选-删除一笔信息'
          '多选-删除己选信息')
        TabOrder = 0
      end
      object sp02: TSelectPanel
        Left = 13
        Top = 139
        Width = 171
        Height = 89
        Caption = '选择验退日期'
        Style = sp_Range
        UserChoice = True
        ValueType = vt_Date
        CanOpenWin = True
        UseVertical = True
        ColumnsAutoSize = True
        ShowColumnHeader = False
        UseDiscard = False
        HideSelection = False
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        DateSign = '/'
        GlyphIndex = 9
        OtherHeight = 64
        OtherWidth = 353
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]日期快手'
          '日期快手'
          '[F2]日期快手'
          '日期快手'
          '多选-己选择的信息'
          '多选-信息开窗'
          '多选-删除一笔信息'
          '多选-删除己选信息')
        TabOrder = 1
      end
      object lbl1: TLabel
        Left = 14
        Top = 240
        Caption = '选择来源'
      end
      object cbo03: TComboBox
        Left = 69
        Top = 235
        Width = 120
        TabOrder = 2
        Items.Strings = (
          '1.委外进货单'
          '2.委外到货单')
      end
    end
  end
end
