#pragma once

namespace pipeline {

class JobDriverDirectory;
class PortOpener;

// The process-wide seams through which the pipeline reaches the driver server and the
// provider registry. Until something is installed, no job driver is found and no port
// opens. The installed objects are not owned.
class Services {
 public:
  static void InstallJobDriverDirectory(JobDriverDirectory* directory);
  static void InstallPortOpener(PortOpener* opener);
  static JobDriverDirectory* InstalledJobDriverDirectory();
  static PortOpener* InstalledPortOpener();
  // Whether the job-framing peripherals must not flush the channel after the job header
  // (nor as a progress signal); no by default, as on the operating systems served.
  static void SetSkipsFlush(bool skips);
  static bool SkipsFlush();
};

}  // namespace pipeline
