/*
 * Sets the shared wire rules for calls to the application server. TWireLimits gives the capnp
 * reader limits. On the sending side EncodeCallArgs packs the arguments into one Variant stream.
 * On the receiving side DecodeCallArgs checks the raw size, loads the stream, then checks its
 * shape, argument count, widest array dimension and nesting before returning the arguments.
 * WriteFault and RaiseFault carry an EOleException across as a Fault.
 */
#include "platform/data/AppServerWire.h"

#include <algorithm>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/VariantStream.h"

capnp::ReaderOptions TWireLimits::ReaderOptions() const {
  capnp::ReaderOptions options;
  // capnp counts its traversal limit in 8-byte words, so the byte cap is divided by the word size:
  // with the default 4 MiB values, 9437184 bytes become 1179648 words.
  options.traversalLimitInWords = HardMessageBytes() / sizeof(capnp::word);
  options.nestingLimit = 16;  // the schema nests three deep; values are streams
  return options;
}

int VariantDepth(const Variant& value) {
  const Variant& v = value.Deref();
  if (!v.IsArray()) return 0;
  const TVarArray* array = v.GetIf<TVarArray>();
  int deepest = 0;
  if (array != nullptr)
    for (const Variant& element : array->Elements()) deepest = std::max(deepest, VariantDepth(element));
  // An array counts one more than its deepest element, so an empty array or an array of scalars is
  // 1, and an array holding such arrays is 2.
  return deepest + 1;
}

void CheckWireValue(const Variant& value, size_t streamBytes, const TWireLimits& limits,
                    const AnsiString& source, const char* what) {
  // The stream size is checked before the value is walked, so an oversized stream is reported
  // without measuring its depth.
  if (streamBytes > limits.MaxValueBytes)
    throw EOleException(TOleErrorKind::TypeMismatch, source,
                        AnsiString(what) + " take " + IntToStr(static_cast<int64_t>(streamBytes)) +
                            " bytes, more than the server's limit of " +
                            IntToStr(static_cast<int64_t>(limits.MaxValueBytes)));
  const int depth = VariantDepth(value);
  if (depth > limits.MaxDepth)
    throw EOleException(TOleErrorKind::TypeMismatch, source,
                        AnsiString(what) + " nest arrays " + IntToStr(depth) +
                            " deep, deeper than the server's limit of " + IntToStr(limits.MaxDepth));
}

AnsiString EncodeCallArgs(std::span<const Variant> args, const AnsiString& source) {
  std::vector<Variant> values;
  values.reserve(args.size());
  for (const Variant& arg : args) values.push_back(arg.Deref());
  try {
    return SaveVariant(VarArrayOf(std::move(values)));
  } catch (const Exception& e) {
    throw EOleException(TOleErrorKind::TypeMismatch, source,
                        "the arguments cannot be sent: " + e.Message());
  }
}

namespace {

// The widest dimension of any array in value. An empty two-dimensional array
// can declare a huge extent in one dimension at no cost in bytes, and every
// later walk over its bounds (writing it back) would spin through it.
int64_t WidestDimension(const Variant& value) {
  const TVarArray* array = value.Deref().GetIf<TVarArray>();
  if (array == nullptr) return 0;
  int64_t widest = 0;
  for (int dim = 1; dim <= array->DimCount(); ++dim)
    widest = std::max(widest, int64_t{array->HighBound(dim)} - array->LowBound(dim) + 1);
  for (const Variant& element : array->Elements()) widest = std::max(widest, WidestDimension(element));
  return widest;
}

}  // namespace

std::vector<Variant> DecodeCallArgs(std::string_view bytes, const TWireLimits& limits,
                                    const AnsiString& source) {
  // The raw size is checked before LoadVariant sees the bytes. CheckWireValue is used here for its
  // size message and always throws, since the size is already over the limit.
  if (bytes.size() > limits.MaxValueBytes)
    CheckWireValue(Variant(), bytes.size(), limits, source, "the arguments");
  Variant list;
  try {
    list = LoadVariant(bytes);
  } catch (const Exception& e) {
    throw EOleException(TOleErrorKind::TypeMismatch, source,
                        "the arguments cannot be read: " + e.Message());
  }
  TVarArray* array = list.GetIf<TVarArray>();
  // Only a one-dimensional, 0-based array is accepted, so each element maps straight to an
  // argument position.
  if (array == nullptr || array->DimCount() != 1 || array->LowBound(1) != 0)
    throw EOleException(TOleErrorKind::TypeMismatch, source, "the arguments are not a 0-based list");
  if (static_cast<int64_t>(array->Elements().size()) > limits.MaxArgs)
    throw EOleException(TOleErrorKind::BadArgCount, source,
                        IntToStr(static_cast<int64_t>(array->Elements().size())) +
                            " arguments, more than the server's limit of " + IntToStr(limits.MaxArgs));
  const int64_t widest = WidestDimension(list);
  // An extent wider than the stream's byte count is refused here, before anything walks those
  // bounds, for example an empty array declaring a huge dimension.
  if (widest > static_cast<int64_t>(bytes.size()))
    throw EOleException(TOleErrorKind::TypeMismatch, source,
                        "the arguments declare an array dimension of " + IntToStr(widest) +
                            " elements, more than the call's " +
                            IntToStr(static_cast<int64_t>(bytes.size())) + " bytes could hold");
  // The list itself is not counted: an argument holding an array is depth 1.
  int depth = 0;
  for (const Variant& arg : array->Elements()) depth = std::max(depth, VariantDepth(arg));
  if (depth > limits.MaxDepth)
    throw EOleException(TOleErrorKind::TypeMismatch, source,
                        "the arguments nest arrays " + IntToStr(depth) +
                            " deep, deeper than the server's limit of " + IntToStr(limits.MaxDepth));
  return std::vector<Variant>(std::make_move_iterator(array->Elements().begin()),
                              std::make_move_iterator(array->Elements().end()));
}

void WriteFault(kulrwire::Fault::Builder fault, const EOleException& error) {
  fault.setFailed(true);
  fault.setKind(static_cast<uint8_t>(error.Kind()));
  fault.setSource(WireBytes(error.Source()));
  fault.setDescription(WireBytes(error.Description()));
  fault.setMessage(WireBytes(error.Message()));
}

void RaiseFault(kulrwire::Fault::Reader fault) {
  if (!fault.getFailed()) return;
  TOleErrorKind kind = TOleErrorKind::Exception;
  // Only numbers up to CreationFailed become enum values; a larger kind from the peer falls back
  // to Exception rather than an out-of-range enum.
  if (fault.getKind() <= static_cast<uint8_t>(TOleErrorKind::CreationFailed))
    kind = static_cast<TOleErrorKind>(fault.getKind());
  throw EOleException(kind, WireText(fault.getSource()), WireText(fault.getDescription()),
                      WireText(fault.getMessage()));
}
