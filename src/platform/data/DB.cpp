/*
 * Registers the field classes and TDataSource by name so form resources can create them;
 * RegisterDataClasses calls this first.
 */
#include "platform/data/DB.h"

#include "platform/vcl/ClassBuilder.h"

void RegisterDBClasses() {
  RegisterClasses({&TStringField::StaticClass(), &TMemoField::StaticClass(),
                   &TIntegerField::StaticClass(), &TDateField::StaticClass(),
                   &TDateTimeField::StaticClass(), &TFloatField::StaticClass(),
                   &TBooleanField::StaticClass(), &TDataSource::StaticClass()});
}
