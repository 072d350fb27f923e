#pragma once
// The large generated estimate (large_estimate.h, calculating layout: 8
// levels, about 100,000 records of 512 bytes) in a program folder of its own,
// with the settings the print program reads, a layout file and a print job
// for all levels from level 1.
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ini_file.h"
#include "large_estimate.h"
#include "platform/codepage.h"

namespace kv::bench {

inline std::string Padded(const std::string& text, int width) {
  std::string s = kv::ToSjis(text);
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

// The estimate in a program folder of its own, with the settings the print
// program reads and a job for all levels from level 1.
struct PrintEstimate : GeneratedEstimate {
  PrintEstimate() : GeneratedEstimate("kvprint-bench", true) {
    namespace stdfs = std::filesystem;
    for (const char* f : {"KVUTL.INI", "KVSSYS.INI", "MTMPRNW.INI"})
      stdfs::copy_file(stdfs::path(KORVANE_PROGRAM_DIR) / f, root / f, stdfs::copy_options::overwrite_existing);
    stdfs::copy_file(stdfs::path(KORVANE_PROGRAM_DIR) / "DAVIROV.INI", root / "KVSYSTEM.INI");
    kv::IniPutString("Boot", "DataLen", std::to_string(st.DataLen), root / "KVSYSTEM.INI");
    kv::IniPutString("PrintInformation", "CompanyName", "株式会社コルヴァネ建設", root / "KVSYSTEM.INI");
    kv::IniPutString("Boot", "CaptionColmun1", "1", st.WorkFileBase + ".INI");
    kv::IniPutString("Boot", "CaptionColmun2", "1", st.WorkFileBase + ".INI");

    const char* headings[] = {"名称", "規格", "計算式", "数量", "単位", "単価", "金額", "備考"};
    std::string layout;
    for (int level = 1; level <= st.LevelCount; ++level) {
      layout += "DM=" + std::to_string(level) + "\r\n";
      for (int c = 1; c <= st.ColCount[level]; ++c) {
        const int w = st.ColWidth[level][c];
        layout += Padded(headings[c - 1], w) + "\t" + st.ColType[level][c] + "\t" + std::to_string(st.ColDecimals[level][c]) +
                  "\t" + std::to_string(w) + "\t" + st.ColFormula[level][c] + "\t" + st.ColTotalKind[level][c] + "\t" +
                  st.ColCarryDef[level][c] + "\t" + std::string(static_cast<size_t>(w), ' ') + "\t-------\r\n";
      }
    }
    std::ofstream(st.WorkFileBase + ".Y$", std::ios::binary) << layout;
    WriteJob(0, 0);
  }

  void WriteJob(int pageFrom, int pageTo) {
    const std::string job = "[WinPrint]\r\nPRINTER=TheKorvane PDF\r\nNUMERIC=16\r\nHEADER=OFF\r\nPRNFILE=" +
                            st.WorkFileBase + ".Y1\r\nKVTEXT=" + st.WorkFileBase +
                            ".Y$\r\nLEVEL=1\r\nPRN_REC_NO=1\r\nPRN_LEVEL=7\r\nPAGE_NO=1\r\nPRN_FORM=1\r\nPRN_LOOP=1\r\nPAGE_S=" +
                            std::to_string(pageFrom) + "\r\nPAGE_E=" + std::to_string(pageTo) + "\r\nPRN_MULTILAYER=OFF\r\n";
    std::ofstream(root / "MP_INFO.dat", std::ios::binary | std::ios::trunc) << kv::ToSjis(job);
  }
};

}  // namespace kv::bench
