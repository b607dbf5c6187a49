// The job driver's settings: the copy it works from, the job settings built once per job,
// copies and collation, the fit onto device paper, the selected watermark.

#include <algorithm>
#include <cstring>
#include <memory>

#include "driver/SimpleLayout.h"
#include "driver/job/GJobDriver.h"
#include "driver/job/JobSettingsEdit.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/TreeLookup.h"
#include "model/media/GMedia.h"
#include "model/values/GBinaryData.h"
#include "model/values/GCapabilities.h"
#include "pipeline/commands/CopyCounts.h"
#include "pipeline/filters/spooling/PageSpool.h"

namespace {

using driver::job::PutCopy;

// The paper number's code translated to the size a page too large for the device is fitted
// onto.
int16_t FitTargetFor(int16_t mediaCode) {
  if (mediaCode == 22 || mediaCode == 39) return 23;
  if (mediaCode == 44) return 43;
  return 1;
}

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// True when the first occurrence (case-blind) of each of the characters stands at that
// character's own position from 0 on.
bool CharactersStartName(const OLWString& name, const char* characters) {
  const size_t count = std::strlen(characters);
  for (size_t position = 0; position < count; ++position) {
    const auto wanted = static_cast<char16_t>(characters[position]);
    size_t first = 0;
    while (first < name.Length() && UpperAscii(name.Data()[first]) != wanted) ++first;
    if (first != position || first == name.Length()) return false;
  }
  return true;
}

// A port the printer hangs on directly: a parallel, USB or IEEE 1284.4 port (LPT1:,
// USB001, DOT4_001). Port names are compared without regard to case, as the spooler does.
bool IsDirectConnection(const OLWString& portName) {
  return CharactersStartName(portName, "LPT") || CharactersStartName(portName, "USB") ||
         CharactersStartName(portName, "DOT4");
}

constexpr int16_t kDirectConnection = 1;
constexpr int16_t kNetworkConnection = 3;
// QualityPresetChoice whose job renders gray through the conversion tables.
constexpr int16_t kTableGrayPreset = 22;
constexpr int16_t kNoWatermark = 2;

// The document options copied into the job settings for every writer, and for the
// PostScript writer only.
constexpr int32_t kOptionsForEveryWriter[] = {attr::kTTAsBitmapSetting, attr::kPrintColorAsGray,
                                              attr::kDebugCompression, attr::kRasterCompression};
constexpr int32_t kTintoraOptions[] = {attr::kKZTintora, attr::kTintoraSettings, attr::kTintoraDefaults,
                                       attr::kJobItem227};
constexpr int32_t kPostScriptOptions[] = {attr::kPSOption1,     attr::kPSOption2,          attr::kPSOption3,
                                          attr::kPSFontOption1, attr::kPSFontOption2,      attr::kCMYKInksetEmulation,
                                          attr::kPantoneCalibration};
// The layout choices the page filters read from the document's state. The user makes them
// in the document options; a value the printing settings already hold (put there by an
// administrator's settings or by the caller) stands.
constexpr int32_t kLayoutChoices[] = {attr::kNUpSettings,          attr::kBookletPrintingChoice,
                                      attr::kBookletTargetSize,    attr::kScaleChoice,
                                      attr::kFitToOtherSizeChoice, attr::kScalePageChoice,
                                      attr::kTargetSizeChoice,     attr::kPageOrder,
                                      attr::kBackCoverChoice,      attr::kBackCoverTrayChoice,
                                      attr::kBackCoverMediaTypeSetting};
constexpr int32_t kJobIdentity[] = {attr::kJobUserName,     attr::kJobComputerName, attr::kJobDomainName,
                                    attr::kJobCommentLine2, attr::kJobCommentLine3, attr::kJobUsageText,
                                    attr::kJobAccountingText5};

void AddLayoutChoices(MPersistentObject& jobSettings, MPersistentObject* options) {
  for (const int32_t id : kLayoutChoices) {
    if (jobSettings.FindById(id) == nullptr) PutCopy(jobSettings, options, id);
  }
}

// The bytes of the binary data of the id inside the gray-conversion data, or null.
const GBinaryData* GrayData(MPersistentObject* configuration, int32_t id) {
  MPersistentObject* data = model::FindIn(configuration, attr::kGrayConversionData);
  return data == nullptr ? nullptr : dynamic_cast<const GBinaryData*>(data->FindById(id));
}

}  // namespace

MPersistentObject* GJobDriver::Settings() {
  if (!settings_) ReloadSettings();
  return settings_.get();
}

void GJobDriver::ReloadSettings() {
  MPersistentObject* handlerSettings = GetDevModeSettings();
  settings_.reset(handlerSettings == nullptr ? nullptr : handlerSettings->DeepCopy());
  jobSettings_.reset();
  MPersistentObject* settings = settings_.get();
  if (settings == nullptr) return;
  ApplyCopiesCollation(model::FindIn(settings, attr::kDocumentOptions),
                       model::FindIn(settings, attr::kPrintingSettings), model::FindIn(settings, attr::kPageSettings),
                       model::FindIn(settings, attr::kPhysicalSettings));
}

void GJobDriver::SetGrayConversion(int32_t type) {
  grayConversion_ = &GrayFromRGBFixed;
  MPersistentObject* configuration = GetConfiguration();
  if (type == 2) {
    const GBinaryData* weights = GrayData(configuration, attr::kGrayWeightsData);
    if (weights != nullptr && SetGrayWeights(weights->Data(), weights->Size())) grayConversion_ = &GrayFromRGBWeighted;
  } else if (type == 1) {
    const GBinaryData* tables = GrayData(configuration, attr::kGrayTablesData);
    if (tables != nullptr && LoadGrayTables(tables->Data(), tables->Size())) grayConversion_ = &GrayFromRGBTables;
  }
}

// Copies is put in place rather than appended: an appended copy would stand behind the
// one the job state already holds, and the first match (the stale count) would win.
// Collated copies and booklets are copies of the whole job: the printer makes them when it
// collates, else the copy filter of the model's chain repeats the document (and tells the
// printer one copy).
// Uncollated copies, and collated ones that neither the printer nor the host can make (no
// collation unit, no folder to spool the document in), repeat each page, so that every
// copy is printed.
// This is the one place the job's copies are decided; CopyCounts holds what the states
// carry and what each count means to the filters, the writers and the job header.
void GJobDriver::ApplyCopiesCollation(MPersistentObject* options, MPersistentObject* jobState,
                                      MPersistentObject* pageState, MPersistentObject* physical) {
  if (jobState == nullptr) return;
  MPersistentObject* source = options != nullptr && options->FindById(attr::kCopies) != nullptr ? options : jobState;
  PutCopy(*jobState, source, attr::kCopies);
  const int16_t copies = AttributeAccess::Value(jobState, attr::kCopies).value_or(1);
  const int16_t collate = AttributeAccess::Value(options, attr::kCollate)
                              .value_or(AttributeAccess::Value(jobState, attr::kCollate).value_or(0));
  const int16_t ignoreCollation =
      AttributeAccess::Value(physical, attr::kIgnoreCollationChoice)
          .value_or(AttributeAccess::Value(options, attr::kIgnoreCollationChoice).value_or(0));
  const int16_t booklet = AttributeAccess::Value(jobState, attr::kBookletPrintingChoice)
                              .value_or(AttributeAccess::Value(options, attr::kBookletPrintingChoice).value_or(0));
  const bool collationUnit = AttributeAccess::Value(physical, attr::kCollationUnit).value_or(0) == 1;
  const bool printerAlwaysCollates = collationUnit && ignoreCollation == 1;
  const bool setsCanBeMade = collationUnit || (MakesCollatedSetsOnHost() && pipeline::PageSpool::CanSpoolFor(this));
  const bool wholeJobCopies = booklet != 0 || printerAlwaysCollates || (collate == 1 && setsCanBeMade);
  pipeline::CopyCounts::Decide(jobState, pageState, copies, wholeJobCopies);
}

void GJobDriver::SetCopies(int16_t requested, int16_t& actual) {
  const auto* limits = dynamic_cast<const GRangeAttribute*>(model::FindIn(GetConfiguration(), attr::kCopiesLimits));
  const int16_t maximum = limits == nullptr ? INT16_MAX : std::max<int16_t>(limits->Max(), 1);
  actual = std::clamp<int16_t>(requested, 1, maximum);
  MPersistentObject* settings = Settings();
  if (settings == nullptr) return;
  MPersistentObject* options = model::FindIn(settings, attr::kDocumentOptions);
  AttributeAccess::SetOrAddValue(options != nullptr ? options : settings, attr::kCopies, actual);
  jobSettings_.reset();
  ApplyCopiesCollation(options, model::FindIn(settings, attr::kPrintingSettings),
                       model::FindIn(settings, attr::kPageSettings), model::FindIn(settings, attr::kPhysicalSettings));
}

MPersistentObject* GJobDriver::JobSettings() {
  if (!jobSettings_) jobSettings_ = BuildJobSettings();
  return jobSettings_.get();
}

std::unique_ptr<MPersistentObject> GJobDriver::BuildJobSettings() {
  MPersistentObject* settings = Settings();
  MPersistentObject* printing = model::FindIn(settings, attr::kPrintingSettings);
  if (printing == nullptr) return std::make_unique<GAttributeComposite>(attr::kPrintingSettings);
  MPersistentObject* options = model::FindIn(settings, attr::kDocumentOptions);
  MPersistentObject* physical = model::FindIn(settings, attr::kPhysicalSettings);
  ApplyCopiesCollation(options, printing, model::FindIn(settings, attr::kPageSettings), physical);

  std::unique_ptr<MPersistentObject> job(printing->DeepCopy());
  AddLayoutChoices(*job, options);
  if (job->FindById(attr::kEdgeToEdge) == nullptr) PutCopy(*job, settings, attr::kEdgeToEdge);
  AttributeAccess::SetOrAddValue(job.get(), attr::kPDLItem1012,
                                 IsDirectConnection(GetPortName()) ? kDirectConnection : kNetworkConnection);
  if (AttributeAccess::Value(physical, attr::kScaleFromLargePaper) == 1 &&
      AttributeAccess::Value(job.get(), attr::kFitToOtherSizeChoice).value_or(0) == 0) {
    FitToDevicePaper(*job);
  }
  SetPageMedia(*job, options);
  if (AttributeAccess::Value(job.get(), attr::kFitToOtherSizeChoice) == 1 &&
      !ReplaceByMedia(*job, attr::kTargetSizeChoice, attr::kFitTargetMedia)) {
    AttributeAccess::SetOrAddValue(job.get(), attr::kFitToOtherSizeChoice, 0);
  }
  const int16_t booklet = AttributeAccess::Value(job.get(), attr::kBookletPrintingChoice).value_or(0);
  if ((booklet == 1 || booklet == 2) &&
      (!ReplaceByMedia(*job, attr::kBookletTargetSize, attr::kPageRotation) || deviceLayout_ != 0)) {
    AttributeAccess::SetOrAddValue(job.get(), attr::kBookletPrintingChoice, 0);
  }
  AddDocumentOptions(*job, options);
  driver::job::PutInPlace(*job, GetSelectedWatermark().release());
  AttributeAccess::SetOrAddValue(job.get(), attr::kPSItem600, static_cast<int16_t>(documentStarted_));
  return job;
}

bool GJobDriver::ReplaceByMedia(MPersistentObject& jobSettings, int32_t codeId, int32_t mediaId) {
  const auto* code = dynamic_cast<const GValueAttribute*>(jobSettings.FindById(codeId));
  std::unique_ptr<GMedia> media = code == nullptr ? nullptr : MediaForCode(code->Value());
  if (!media) return false;
  std::unique_ptr<MPersistentObject>(jobSettings.RemoveById(codeId)).reset();
  media->SetId(mediaId);
  driver::job::PutInPlace(jobSettings, media.release());
  return true;
}

void GJobDriver::AddDocumentOptions(MPersistentObject& jobSettings, MPersistentObject* options) {
  if (options == nullptr) return;
  for (const int32_t id : kOptionsForEveryWriter) PutCopy(jobSettings, options, id);
  if (options->FindById(attr::kTintoraSettings) != nullptr) {
    for (const int32_t id : kTintoraOptions) PutCopy(jobSettings, options, id);
  }
  if (const std::optional<int16_t> preset = AttributeAccess::Value(options, attr::kQualityPresetChoice)) {
    PutCopy(jobSettings, options, attr::kQualityPresetChoice);
    SetGrayConversion(*preset == kTableGrayPreset ? 1 : 0);
  }
  PutCopy(jobSettings, options, attr::kResolutionLevel);
  if (postScript_ == 0) return;
  for (const int32_t id : kPostScriptOptions) PutCopy(jobSettings, options, id);
}

void GJobDriver::FitToDevicePaper(MPersistentObject& jobSettings) {
  MPersistentObject* resolution = jobSettings.FindById(attr::kResolution);
  const auto dots = static_cast<uint16_t>(AttributeAccess::Value(resolution, attr::kResolutionX).value_or(600));
  const int32_t rotation = AttributeAccess::Value(&jobSettings, attr::kOrientation).value_or(0);
  const std::optional<int16_t> code = AttributeAccess::Value(&jobSettings, attr::kPaperSize);
  uint16_t paperNumber = 0;
  if (!code || MediaCodeToPaperId(*code, paperNumber) == 0) return;
  if (MatchMediaSize(rotation, dots, 0, paperNumber) != 0) return;
  AttributeAccess::SetOrAddValue(&jobSettings, attr::kTargetSizeChoice,
                                 FitTargetFor(TranslateMediaCode(&jobSettings, *code)));
  AttributeAccess::SetOrAddValue(&jobSettings, attr::kScalePageChoice, 1);
  AttributeAccess::SetOrAddValue(&jobSettings, attr::kFitToOtherSizeChoice, 1);
  ForceSimpleLayout(jobSettings);
}

void GJobDriver::ForceSimpleLayout(MPersistentObject& jobSettings) {
  MPersistentObject* group = model::FindIn(GetConfiguration(), attr::kCapabilityGroup);
  for (const SimpleLayout::Setting& setting :
       SimpleLayout::Settings(AttributeAccess::Find<GCapabilities>(group, attr::kLayoutCapabilities))) {
    (void)AttributeAccess::SetValue(&jobSettings, setting.id, setting.value);
  }
}

std::unique_ptr<MPersistentObject> GJobDriver::FindSelectedWatermark() {
  MPersistentObject* settings = Settings();
  MPersistentObject* selection =
      model::FindIn(model::FindIn(settings, attr::kDocumentOptions), attr::kSelectedWatermark);
  if (selection == nullptr ||
      AttributeAccess::Value(selection, attr::kWMFirstPageOnly).value_or(kNoWatermark) == kNoWatermark) {
    return nullptr;
  }
  const OLCString* name = AttributeAccess::String(selection, attr::kSelectedWatermarkName);
  MPersistentObject* pool = model::FindIn(model::FindIn(settings, attr::kDriverData), attr::kWatermarkPool);
  if (name == nullptr || pool == nullptr) return nullptr;
  std::unique_ptr<MCountedPtrIterator> records(pool->NewIterator());
  while (records && records->Advance()) {
    MPersistentObject* record = records->Current();
    const OLCString* recordName = AttributeAccess::String(record, attr::kWatermarkName);
    if (recordName == nullptr || recordName->CompareWithString(*name) != 0) continue;
    std::unique_ptr<MPersistentObject> copy(record->DeepCopy());
    copy->SetId(attr::kSelectedWatermark);
    PutCopy(*copy, selection, attr::kWMFirstPageOnly);
    PutCopy(*copy, selection, attr::kSelectedWatermarkFlag);
    return copy;
  }
  return nullptr;
}

std::unique_ptr<MPersistentObject> GJobDriver::GetSelectedWatermark() {
  if (std::unique_ptr<MPersistentObject> found = FindSelectedWatermark()) return found;
  auto none = std::make_unique<GAttributeComposite>(attr::kSelectedWatermark);
  none->Add(new GValueAttribute(kNoWatermark, attr::kWMFirstPageOnly));
  return none;
}

int32_t GJobDriver::HasWatermark() {
  MPersistentObject* selection =
      model::FindIn(model::FindIn(Settings(), attr::kDocumentOptions), attr::kSelectedWatermark);
  const std::optional<int16_t> firstPageOnly = AttributeAccess::Value(selection, attr::kWMFirstPageOnly);
  return firstPageOnly && *firstPageOnly != kNoWatermark ? 1 : 0;
}

void GJobDriver::CopyJobIdentity(GJobDriver& from, GJobDriver& to) {
  MPersistentObject* source = model::FindIn(from.Settings(), attr::kPrintingSettings);
  MPersistentObject* target = model::FindIn(to.Settings(), attr::kPrintingSettings);
  if (source == nullptr || target == nullptr) return;
  for (const int32_t id : kJobIdentity) {
    std::unique_ptr<MPersistentObject> moved(source->RemoveById(id));
    if (moved) driver::job::PutInPlace(*target, moved.release());
  }
  to.jobSettings_.reset();
}
