#pragma once
// Failed writes on demand for SQLite bases: a file-system layer over the
// default one, made the default for the connections opened after
// PanneEcriture::installer(). Armed, it lets `apres` writes through, then
// fails the next `combien` writes of any base file or journal as a full disk
// (SQLITE_FULL) or an I/O error (SQLITE_IOERR_WRITE) does; SQLite then meets
// the failure where it would meet a real one.
#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>

namespace velorand::data::test {

class PanneEcriture {
 public:
  // Once per process, before the bases are opened.
  static void installer() {
    static const bool fait = [] {
      sqlite3_vfs* dessous = sqlite3_vfs_find(nullptr);
      if (!dessous) throw std::runtime_error("no SQLite file system");
      Etat& e = etat();
      e.dessous = dessous;
      e.vfs = *dessous;
      e.vfs.zName = "velorand-panne";
      e.vfs.pAppData = nullptr;
      e.vfs.szOsFile = static_cast<int>(sizeof(Fichier)) + dessous->szOsFile;
      e.vfs.xOpen = &ouvrir;
      if (sqlite3_vfs_register(&e.vfs, 1) != SQLITE_OK) throw std::runtime_error("SQLite file system not registered");
      return true;
    }();
    (void)fait;
  }
  static void armer(int apres, int code, int combien = 1) {
    Etat& e = etat();
    e.code = code;
    e.combien.store(combien);
    e.restantes.store(apres);
  }
  static void desarmer() { etat().restantes.store(-1); }
  // Writes seen since the last call (armed or not).
  static int ecritures() { return etat().ecritures.exchange(0); }
  static int pannes() { return etat().pannes.load(); }

 private:
  // The file of the layer below lives right after this header.
  struct Fichier {
    sqlite3_file base;
    sqlite3_file* dessous() { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + sizeof(Fichier)); }
  };
  struct Etat {
    sqlite3_vfs* dessous = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methodes{};
    std::atomic<int> restantes{-1};  // writes let through before the failure; -1: disarmed
    std::atomic<int> combien{0};
    std::atomic<int> ecritures{0};
    std::atomic<int> pannes{0};
    int code = SQLITE_FULL;
  };
  static Etat& etat() {
    static Etat e;
    return e;
  }
  static sqlite3_file* d(sqlite3_file* f) { return reinterpret_cast<Fichier*>(f)->dessous(); }

  static int ecrire(sqlite3_file* f, const void* octets, int n, sqlite3_int64 position) {
    Etat& e = etat();
    e.ecritures.fetch_add(1);
    if (e.restantes.load() >= 0) {
      if (e.restantes.load() == 0 && e.combien.load() > 0) {
        if (e.combien.fetch_sub(1) == 1) e.restantes.store(-1);
        e.pannes.fetch_add(1);
        return e.code;
      }
      e.restantes.fetch_sub(1);
    }
    return d(f)->pMethods->xWrite(d(f), octets, n, position);
  }

  static int ouvrir(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* sortie) {
    Etat& e = etat();
    auto* fichier = reinterpret_cast<Fichier*>(f);
    fichier->base.pMethods = nullptr;
    sqlite3_file* dessous = fichier->dessous();
    const int r = e.dessous->xOpen(e.dessous, nom, dessous, drapeaux, sortie);
    if (r != SQLITE_OK || !dessous->pMethods) return r;
    if (e.methodes.iVersion == 0) {
      // Every method passes to the file below; writes go through ecrire.
      sqlite3_io_methods& m = e.methodes;
      m.iVersion = dessous->pMethods->iVersion < 3 ? dessous->pMethods->iVersion : 3;
      m.xClose = [](sqlite3_file* g) { return d(g)->pMethods->xClose(d(g)); };
      m.xRead = [](sqlite3_file* g, void* o, int n, sqlite3_int64 p) { return d(g)->pMethods->xRead(d(g), o, n, p); };
      m.xWrite = &ecrire;
      m.xTruncate = [](sqlite3_file* g, sqlite3_int64 t) { return d(g)->pMethods->xTruncate(d(g), t); };
      m.xSync = [](sqlite3_file* g, int dr) { return d(g)->pMethods->xSync(d(g), dr); };
      m.xFileSize = [](sqlite3_file* g, sqlite3_int64* t) { return d(g)->pMethods->xFileSize(d(g), t); };
      m.xLock = [](sqlite3_file* g, int v) { return d(g)->pMethods->xLock(d(g), v); };
      m.xUnlock = [](sqlite3_file* g, int v) { return d(g)->pMethods->xUnlock(d(g), v); };
      m.xCheckReservedLock = [](sqlite3_file* g, int* r2) { return d(g)->pMethods->xCheckReservedLock(d(g), r2); };
      m.xFileControl = [](sqlite3_file* g, int op, void* a) { return d(g)->pMethods->xFileControl(d(g), op, a); };
      m.xSectorSize = [](sqlite3_file* g) { return d(g)->pMethods->xSectorSize(d(g)); };
      m.xDeviceCharacteristics = [](sqlite3_file* g) { return d(g)->pMethods->xDeviceCharacteristics(d(g)); };
      m.xShmMap = [](sqlite3_file* g, int i, int t, int b, void volatile** p) {
        return d(g)->pMethods->xShmMap(d(g), i, t, b, p);
      };
      m.xShmLock = [](sqlite3_file* g, int o, int n, int fl) { return d(g)->pMethods->xShmLock(d(g), o, n, fl); };
      m.xShmBarrier = [](sqlite3_file* g) { d(g)->pMethods->xShmBarrier(d(g)); };
      m.xShmUnmap = [](sqlite3_file* g, int s) { return d(g)->pMethods->xShmUnmap(d(g), s); };
      m.xFetch = [](sqlite3_file* g, sqlite3_int64 p, int n, void** o) { return d(g)->pMethods->xFetch(d(g), p, n, o); };
      m.xUnfetch = [](sqlite3_file* g, sqlite3_int64 p, void* o) { return d(g)->pMethods->xUnfetch(d(g), p, o); };
    }
    fichier->base.pMethods = &e.methodes;
    return r;
  }
};

}  // namespace velorand::data::test
