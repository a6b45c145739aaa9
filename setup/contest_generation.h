// The generations of a contest directory. Before contest_setup replaces the
// contest in its directory, it keeps that contest whole in a folder of its
// own: SETUP.001 at the first run over a contest, SETUP.002 at the next, and
// so on. Each holds the files as they were when that run started, under
// their own names: HAMDES.DAT, the band log files and SERIALS.DAT. So no
// run ever removes the only copy of a logged entry or a contest
// description, and any generation comes back by copying its files into the
// contest directory.
#pragma once

#include <string>
#include <vector>

namespace console {
class Console;
class Disk;
}  // namespace console

namespace setup {

// The band log files of the contest in the directory, each once, by the
// name a message gives it: "HM" + band + ".DAT" for each band of its
// HAMDES.DAT (when one can be read), then every other entry named HM*.DAT.
std::vector<std::string> contest_band_files(console::Console& console);

// Keeps the contest in the directory as its next generation: copies
// HAMDES.DAT, `band_files` and SERIALS.DAT, those that are there, into the
// folder SETUP.nnn, and removes SERIALS.DAT from the contest directory (a
// new contest numbers its serials afresh). The folder is made as SETUP.nnn~
// and takes its name only once every copy and its entry are on the disk,
// so a SETUP.nnn always holds a whole generation and nothing in the contest
// directory changes before. Returns the folder's name; "" when none of the
// files is there (a HAMDES.DAT that is no regular file is not kept: it
// holds nothing). Refuses a file it cannot keep whole: one that is not a
// regular file or is larger than 16 MiB. A disk failure removes the
// unfinished folder and ends the program with its run-time error.
std::string keep_generation(console::Disk& disk, const std::vector<std::string>& band_files);

}  // namespace setup
