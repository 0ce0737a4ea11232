#include "xmlimport/import_xml.h"

#include "common/contexte.h"

#include <QTimer>

namespace velorand {

void ImportXmlProvisoire::InitFichierXML(QTimer& minuterie) {
  ctx_.scrutation.importxmlencours = false;
  minuterie.start();
}

}  // namespace velorand
