/*
 * Gives TwwClientDataSet one class record, built once, with a factory.
 */
#include "platform/data/wwClientDataSet.h"

#include "platform/vcl/ClassBuilder.h"

const TClass& TwwClientDataSet::StaticClass() {
  static const TClass& record = TClassBuilder<TwwClientDataSet>().Factory().Build();
  return record;
}
