/*
 * Turns the command line into an optional folder, then creates that folder and makes it current.
 * The two steps share only the folder string, so parsing changes nothing on disk. Failures come
 * back as values for the caller to report.
 */
#include "app/working_folder.h"

#include <filesystem>
#include <system_error>

WorkingFolderChoice WorkingFolderFromArguments(const std::vector<std::string>& args,
                                               const std::string& home) {
    WorkingFolderChoice choice;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != workingFolderOption) {
            choice.error = "unexpected '" + args[i] + "' (velmora takes only " +
                           workingFolderOption + " FOLDER)";
            return choice;
        }
        // A folder from an earlier, valid pair stays in the choice here, so a caller must look at
        // the error first.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            choice.error = std::string(workingFolderOption) + " takes a folder";
            return choice;
        }
        // Stepping over the value here lets the loop go on at the next option; when the option is
        // repeated, the last folder wins.
        std::string folder = args[++i];
        // A desktop entry's command line passes "~" on as it is: the program reads it.
        if (folder == "~" || folder.rfind("~/", 0) == 0) {
            if (home.empty()) {
                choice.error = "there is no home folder for '" + folder + "'";
                return choice;
            }
            // With home "/home/u", "~/Velmora" becomes "/home/u/Velmora" and "~" the home itself;
            // "~bob" is left as it is.
            folder = home + folder.substr(1);
        }
        choice.folder = folder;
    }
    return choice;
}

std::optional<FileError> EnterWorkingFolder(const std::string& folder) {
    std::error_code ec;
    // A folder that already exists gives false but no error, so the error code is tested and not
    // the result.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return FileError{folder, "cannot be made: " + ec.message()};
    if (auto error = ChangeDirectory(folder))
        return FileError{folder, "cannot be made the current folder: " + error->reason};
    return std::nullopt;
}
