inherited frmKulr31Test: TKulrTestForm
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object edHidden: TEdit
        Left = 8
        Top = 8
        Width = 80
        TabOrder = 0
        Visible = False
      end
      object edFirst: TEdit
        Left = 8
        Top = 36
        Width = 80
        TabOrder = 1
      end
      object meNote: TMemo
        Left = 8
        Top = 64
        Width = 160
        Height = 60
        TabOrder = 2
      end
    end
  end
end
