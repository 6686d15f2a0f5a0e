// TwwClientDataSet: the client data set the scheme lists of the forms use.
// It behaves as TClientDataSet; forms tell it apart by class (their data-set
// preparation walks only these).
#pragma once

#include "platform/data/DBClient.h"

class TwwClientDataSet : public TClientDataSet {
  KULR_CLASS(TwwClientDataSet, TClientDataSet)
  explicit TwwClientDataSet(TComponent* owner) : TClientDataSet(owner) {}
};
