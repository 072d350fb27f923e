/*
 * Makes Japanese (Japan) the default locale and installs Qt's own base translations for it,
 * returning the installed translator, or null when the file cannot be loaded or installed.
 */
#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kv {

QTranslator* LoadQtTranslations(QCoreApplication& app) {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(japanese);
  auto* translator = new QTranslator(&app);
  if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // The translator is parented to the app, so it is deleted here rather than left attached
    // unused.
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace kv
