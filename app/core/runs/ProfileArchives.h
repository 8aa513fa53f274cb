#pragma once
#include "app/core/profiles/ProfileList.h"
#include "platform/FileStamp.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// The files of a profile's archives in its target directory, found by their exact
// names: the single archive and each numbered version (name, name + k), each as
// ".zip", ".exe" or ".zfc" or as numbered parts ".001", ".002", ...; the dated
// archives of incremental runs (name + "_y_m_d_h_m_s.zip"); and the hidden copy of
// any of them that an earlier run kept aside ("." + file + "." + six characters).
// Letter case counts. No mask is involved, so the user's own files with similar
// names are not taken for them.
//
// Profiles sharing the target may meet in those names: "Data3.zip" is version 3 of
// "Data" and the archive of "Data3". Such a name belongs to the profile whose name
// is the longer one ("Data3"), as the editor warns. A run owns only the names that
// are its own: it never counts, moves, deletes or restores another profile's
// archive. It stores none of the names of either kind and writes over none of them.
class ProfileArchives {
public:
    // targetDir with or without its trailing "/". sharingTarget: the names of the
    // other profiles whose target is the same directory.
    ProfileArchives(std::string targetDir, std::string profileName,
                    std::vector<std::string> sharingTarget = {});
    // The profile's archives among the other profiles of the list.
    ProfileArchives(const TObjektZal& profile, const ProfileList& list);

    // True when fileName (without a directory) has the form of one of the profile's
    // archive names, its own or one another profile owns.
    bool isArchiveName(std::string_view fileName) const;
    // True when fileName is one of the profile's own archive names.
    bool owns(std::string_view fileName) const;
    // True when the numbered version k (name + k) is the profile's own.
    bool ownsVersion(int k) const;
    // The other profile whose archive fileName is, when it has the form of one of the
    // profile's names; empty when none's.
    std::string otherOwner(std::string_view fileName) const;

    // The files of isArchiveName present in the target directory now.
    std::vector<std::string> present() const;
    // True when writing path would write over one of them: it names one of them in the
    // target directory (however the directory is spelled), or it is the same file as
    // one present (those are looked up at the first call that needs them).
    bool covers(const std::string& path) const;
    // The same with the stamp of path taken by the caller (nullopt: nothing there).
    bool covers(const std::string& path, const std::optional<FileStamp>& stamp) const;

    // An earlier version of the program moved the single archive (name + ".zip") aside
    // to a hidden copy while it wrote a new one, so that a run killed then left no
    // archive under its name. Puts the newest such copy back where the archive is
    // missing, and deletes the copies an archive in place made obsolete.
    void recoverSetAside() const;

    const std::string& targetDir() const { return targetDir_; }
    const std::string& profileName() const { return profileName_; }

private:
    std::string targetDir_;
    std::string profileName_;
    // The names of the profiles sharing the target that begin with this one's.
    std::vector<std::string> longerNames_;
    mutable std::optional<std::vector<FileStamp>> presentIds_;
};

} // namespace kd
