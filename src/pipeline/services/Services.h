#pragma once

namespace pipeline {

class JobDriverDirectory;
class LockSource;
class PortOpener;
class SystemVersionSource;

// The process-wide seams through which the pipeline reaches the driver server, the
// provider registry and the system's version. Until something is installed, no job
// driver is found and no port opens. The installed objects are not owned.
class Services {
 public:
  static void InstallJobDriverDirectory(JobDriverDirectory* directory);
  // Opens the channels of the jobs whose driver has no port opener of its own.
  static void InstallPortOpener(PortOpener* opener);
  static JobDriverDirectory* InstalledJobDriverDirectory();
  static PortOpener* InstalledPortOpener();
  // The operating system's version; with none installed the system is unknown (all 0).
  static void InstallSystemVersionSource(SystemVersionSource* source);
  static SystemVersionSource* InstalledSystemVersionSource();
  // The process-wide locks of the layers below the driver core; none until installed.
  static void InstallLockSource(LockSource* source);
  static LockSource* InstalledLockSource();
  // Whether the job-framing peripherals must not flush the channel after the job header
  // (nor as a progress signal); no by default, as on the operating systems served.
  static void SetSkipsFlush(bool skips);
  static bool SkipsFlush();
};

}  // namespace pipeline
