#pragma once
// Where control libraries are recorded, in place of the system's class registration.
//
// The record is a text file, ${XDG_CONFIG_HOME}/tramanta/automation-classes (or
// ~/.config/tramanta/automation-classes when XDG_CONFIG_HOME is unset or not absolute):
// one line per class, "ProgID<TAB>CLSID<TAB>absolute library path". A library's
// DllRegisterServer adds or replaces its classes' lines; DllUnregisterServer removes them.
// A host registers a control library once with RegisterServer(path of the library), as an
// installer would, and from then on creates its classes by ProgID with CreateObject.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/Dispatch.h"

namespace platform::automation {

struct ClassRecord {
  std::string ProgId;
  std::string Clsid;
  std::string Library;
};

std::filesystem::path RegistryPath();

std::vector<ClassRecord> ReadClassRecords();
std::optional<ClassRecord> FindClassRecord(std::string_view progId);
// Adds the record, replacing any other one of the same ProgID (compared without case).
// Raises std::runtime_error when the file cannot be written.
void RecordClass(const ClassRecord& record);
// Removes the records of that ProgID; removing one that is not there is no error.
void ForgetClass(std::string_view progId);

// The absolute path of the loaded library (or program) that holds `address`.
std::string LibraryPathOf(const void* address);

// Loads the library and calls its DllRegisterServer / DllUnregisterServer.
HRESULT RegisterServer(const std::string& libraryPath);
HRESULT UnregisterServer(const std::string& libraryPath);

}  // namespace platform::automation
