<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AnimationExport</name>
    <message>
        <location filename="../../Classes/export/AnimationExport.cpp" line="+81"/>
        <source>the picture is empty</source>
        <translation>das Bild ist leer</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>a width of %1 pixels is too small</source>
        <translation>eine Breite von %1 Pixeln ist zu klein</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>the picture would be smaller than 2 × 2 pixels</source>
        <translation>das Bild wäre kleiner als 2 × 2 Pixel</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>“%1” was not saved: %2.</source>
        <translation>„%1“ wurde nicht gespeichert: %2.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>there is no picture</source>
        <translation>es gibt kein Bild</translation>
    </message>
    <message>
        <location line="+120"/>
        <location line="+71"/>
        <source>The export was cancelled; nothing was saved.</source>
        <translation>Der Export wurde abgebrochen; nichts wurde gespeichert.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Saved “%1”: %2 × %3 pixels, %4 frames, %5 s.</source>
        <translation>„%1“ gespeichert: %2 × %3 Pixel, %4 Bilder, %5 s.</translation>
    </message>
    <message>
        <location line="-174"/>
        <source>the picture&apos;s texture could not be read</source>
        <translation>die Textur des Bildes ließ sich nicht lesen</translation>
    </message>
    <message>
        <location line="-55"/>
        <source>%1 × %2 pixels is larger than Goopix can export as %3 on this computer; the largest is %4 × %5</source>
        <translation>%1 × %2 Pixel sind größer, als Goopix auf diesem Rechner als %3 exportieren kann; am größten geht %4 × %5</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>the full-resolution photo could not be read</source>
        <translation>das Foto in voller Auflösung ließ sich nicht lesen</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>no OpenGL ES context for drawing the frames: %1</source>
        <translation>kein OpenGL-ES-Kontext zum Zeichnen der Bilder: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the picture&apos;s texture could not be made</source>
        <translation>die Textur des Bildes ließ sich nicht anlegen</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>the photo is too large for this system&apos;s OpenGL (%1 × %2 pixels)</source>
        <translation>das Foto ist zu groß für das OpenGL dieses Systems (%1 × %2 Pixel)</translation>
    </message>
</context>
<context>
    <name>AnimationExporter</name>
    <message>
        <location filename="../../Classes/app/AnimationExporter.cpp" line="+49"/>
        <source>there is no picture to export</source>
        <translation>es gibt kein Bild zum Exportieren</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the picture&apos;s texture could not be read</source>
        <translation>die Textur des Bildes konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+36"/>
        <location line="+51"/>
        <location line="+36"/>
        <source>Export Animation</source>
        <translation>Animation exportieren</translation>
    </message>
    <message>
        <location line="-87"/>
        <location line="+87"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="-75"/>
        <source>An animation is being exported already.</source>
        <translation>Es wird bereits eine Animation exportiert.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The picture is being exported; export the animation when that is done.</source>
        <translation>Das Bild wird gerade exportiert; exportieren Sie die Animation, wenn das fertig ist.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1” was not saved: %2.</source>
        <translation>„%1“ wurde nicht gespeichert: %2.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Exporting “%1”…</source>
        <translation>„%1“ wird exportiert …</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>Frame %1 of %2</source>
        <translation>Bild %1 von %2</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Cancelling…</source>
        <translation>Wird abgebrochen …</translation>
    </message>
</context>
<context>
    <name>AnimationFormat</name>
    <message>
        <location filename="../../platform/media/AnimationFormat.cpp" line="+37"/>
        <source>Animated WebP</source>
        <translation>Animiertes WebP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>GIF</source>
        <translation>GIF</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MP4 video</source>
        <translation>MP4-Video</translation>
    </message>
</context>
<context>
    <name>AnimationWriter</name>
    <message>
        <location filename="../../platform/media/AnimationWriter.cpp" line="+24"/>
        <location line="+14"/>
        <source>the file was not opened</source>
        <translation>die Datei wurde nicht geöffnet</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>a frame of %1 × %2 pixels does not fit an animation of %3 × %4</source>
        <translation>ein Bild von %1 × %2 Pixeln passt nicht in eine Animation von %3 × %4</translation>
    </message>
    <message>
        <location filename="../../platform/media/AnimationWriters.cpp" line="+14"/>
        <source>the picture has no size</source>
        <translation>das Bild hat keine Größe</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 × %2 pixels is too large for an animation</source>
        <translation>%1 × %2 Pixel sind zu groß für eine Animation</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 frames a second is not a rate an animation can have</source>
        <translation>%1 Bilder pro Sekunde sind keine Bildrate, die eine Animation haben kann</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>an MP4 video needs an even width and height, not %1 × %2</source>
        <translation>ein MP4-Video braucht eine gerade Breite und Höhe, nicht %1 × %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>unknown format</source>
        <translation>unbekanntes Format</translation>
    </message>
    <message>
        <location filename="../../platform/media/GifAnimationWriter.cpp" line="+150"/>
        <source>the GIF encoder failed: %1</source>
        <translation>der GIF-Encoder ist gescheitert: %1</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+21"/>
        <location line="+48"/>
        <source>the GIF palette could not be made (out of memory?)</source>
        <translation>die GIF-Palette konnte nicht erstellt werden (kein Speicher mehr?)</translation>
    </message>
    <message>
        <location line="-61"/>
        <source>the GIF palette could not be made (error %1)</source>
        <translation>die GIF-Palette konnte nicht erstellt werden (Fehler %1)</translation>
    </message>
    <message>
        <location line="+78"/>
        <source>the GIF palette maker could not start (out of memory?)</source>
        <translation>die GIF-Palettenerstellung konnte nicht starten (kein Speicher mehr?)</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>the GIF palette maker failed (out of memory?)</source>
        <translation>die GIF-Palettenerstellung ist gescheitert (kein Speicher mehr?)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>the GIF palette maker failed to map a frame</source>
        <translation>die GIF-Palettenerstellung konnte ein Bild nicht umsetzen</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>the GIF palette maker failed on a frame</source>
        <translation>die GIF-Palettenerstellung ist an einem Bild gescheitert</translation>
    </message>
    <message>
        <location line="+96"/>
        <location filename="../../platform/media/Mp4AnimationWriter.cpp" line="+217"/>
        <location filename="../../platform/media/WebPAnimationWriter.cpp" line="+307"/>
        <source>the animation has no frames</source>
        <translation>die Animation hat keine Bilder</translation>
    </message>
    <message>
        <location filename="../../platform/media/Mp4AnimationWriter.cpp" line="-164"/>
        <source>cannot write “%1”: the disk is full</source>
        <translation>„%1“ kann nicht geschrieben werden: der Datenträger ist voll</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the video encoder failed: %1</source>
        <translation>der Video-Encoder ist gescheitert: %1</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>this system&apos;s libavcodec has no H.264 encoder</source>
        <translation>das libavcodec dieses Systems hat keinen H.264-Encoder</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the video encoder could not start (out of memory?)</source>
        <translation>der Video-Encoder konnte nicht starten (kein Speicher mehr?)</translation>
    </message>
    <message>
        <location line="+106"/>
        <source>the colour converter could not start</source>
        <translation>die Farbumwandlung konnte nicht starten</translation>
    </message>
    <message>
        <location filename="../../platform/media/WebPAnimationWriter.cpp" line="-287"/>
        <source>the WebP library does not match the one Goopix was built with</source>
        <translation>die WebP-Bibliothek passt nicht zu der, mit der Goopix gebaut wurde</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the WebP encoder could not start (out of memory?)</source>
        <translation>der WebP-Encoder konnte nicht starten (kein Speicher mehr?)</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>the WebP encoder failed: %1</source>
        <translation>der WebP-Encoder ist gescheitert: %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <location filename="../../Classes/CommandLine.cpp" line="+28"/>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>DIR</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Keep the melt in DIR.</source>
        <translation>Die Schmelze in ORDNER aufbewahren.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Read preferences from FILE.</source>
        <translation>Die Einstellungen aus DATEI lesen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>SCRIPT</source>
        <translation>SKRIPT</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Play the input script SCRIPT, then exit (no display needed).</source>
        <translation>Das Eingabeskript SKRIPT abspielen, dann beenden (ohne Anzeige möglich).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Record this session&apos;s input into SCRIPT.</source>
        <translation>Die Eingaben dieser Sitzung in SKRIPT aufzeichnen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>WIDTHxHEIGHT</source>
        <translation>BREITExHÖHE</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show the phone&apos;s screen in a window of this fixed size, status strip included (scripts: 320x480).</source>
        <translation>Den Bildschirm des Telefons in einem Fenster dieser festen Größe zeigen, Statusleiste eingeschlossen (Skripte: 320x480).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show the libraries&apos; start-up messages too.</source>
        <translation>Auch die Startmeldungen der Bibliotheken zeigen.</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Usage: goopix [OPTION...] [FILE...]</source>
        <translation>Aufruf: goopix [OPTION...] [DATEI...]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Melt photos with your fingers.</source>
        <translation>Fotos mit den Fingern schmelzen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>FILE...</source>
        <translation>DATEI...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Melt this picture, or open this melt (.goopix), instead of the last melt.</source>
        <translation>Dieses Bild schmelzen oder diese Schmelze (.goopix) öffnen, statt der letzten Schmelze.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Try &apos;goopix --help&apos; for the options.</source>
        <translation>Mit »goopix --help« werden die Optionen gezeigt.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 needs a value: %1 %2</source>
        <translation>%1 braucht einen Wert: %1 %2</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>--window wants WIDTHxHEIGHT of at least 320x480, not &quot;%1&quot;</source>
        <translation>--window erwartet BREITExHÖHE von mindestens 320x480, nicht »%1«</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); goopix --play SCRIPT runs without one</source>
        <translation>keine Anzeige für das Fenster (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt); goopix --play SKRIPT läuft auch ohne</translation>
    </message>
    <message>
        <location filename="../../Classes/main.cpp" line="+144"/>
        <source>the hand-off socket %1 cannot be made (is something else at its path?); not starting, so that no second window writes this melt</source>
        <translation>der Übergabe-Socket %1 lässt sich nicht anlegen (steht dort etwas anderes?); Goopix startet nicht, damit kein zweites Fenster diese Schmelze schreibt</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>a running Goopix on this melt did not answer; not starting a second window on it</source>
        <translation>ein laufendes Goopix mit dieser Schmelze hat nicht geantwortet; es wird kein zweites Fenster darauf geöffnet</translation>
    </message>
</context>
<context>
    <name>CurlHttp</name>
    <message>
        <location filename="../../platform/foundation/CurlHttp.cpp" line="+54"/>
        <source>not an http or https address: &quot;%1&quot;</source>
        <translation>keine http- oder https-Adresse: „%1“</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>invalid HTTP method</source>
        <translation>ungültige HTTP-Methode</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+5"/>
        <source>invalid header field</source>
        <translation>ungültiges Kopfzeilenfeld</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+54"/>
        <source>could not create an HTTP handle</source>
        <translation>keine HTTP-Verbindung konnte angelegt werden</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>reply larger than %1 bytes</source>
        <translation>Antwort größer als %1 Bytes</translation>
    </message>
</context>
<context>
    <name>DocumentStore</name>
    <message>
        <location filename="../../platform/foundation/DocumentStore.cpp" line="+35"/>
        <source>the Documents folder “%1” cannot be made</source>
        <translation>der Dokumentenordner „%1“ kann nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the state folder “%1” cannot be made</source>
        <translation>der Zustandsordner „%1“ kann nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>not a plain file name: %1</source>
        <translation>kein einfacher Dateiname: %1</translation>
    </message>
    <message>
        <location line="+36"/>
        <location line="+29"/>
        <source>%1: the data cannot be written as a property list</source>
        <translation>%1: die Daten können nicht als Property-List geschrieben werden</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>no Documents directory or not a plain file name: %1</source>
        <translation>kein Dokumentenordner oder kein einfacher Dateiname: %1</translation>
    </message>
</context>
<context>
    <name>DocumentTitle</name>
    <message>
        <location filename="../../Classes/app/DocumentTitle.cpp" line="+51"/>
        <source>%1 — Goopix</source>
        <translation>%1 — Goopix</translation>
    </message>
</context>
<context>
    <name>EAGLContext</name>
    <message>
        <location filename="../../platform/gl/EAGLContext.cpp" line="+53"/>
        <source>The EGL surfaceless platform is not available (is Mesa&apos;s libEGL installed?).</source>
        <translation>Die oberflächenlose EGL-Plattform ist nicht verfügbar (ist Mesas libEGL installiert?).</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>EGL could not be initialised (error 0x%1).</source>
        <translation>EGL konnte nicht gestartet werden (Fehler 0x%1).</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Only OpenGL ES 1.1 is supported.</source>
        <translation>Nur OpenGL ES 1.1 wird unterstützt.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>EGL lacks surfaceless contexts (EGL_KHR_surfaceless_context).</source>
        <translation>EGL fehlen oberflächenlose Kontexte (EGL_KHR_surfaceless_context).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>EGL cannot bind the OpenGL ES API.</source>
        <translation>EGL kann die OpenGL-ES-Schnittstelle nicht binden.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>EGL offers no configuration for OpenGL ES 1.1.</source>
        <translation>EGL bietet keine Konfiguration für OpenGL ES 1.1.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>An OpenGL ES 1.1 context could not be created (error 0x%1).</source>
        <translation>Ein OpenGL-ES-1.1-Kontext konnte nicht angelegt werden (Fehler 0x%1).</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>The OpenGL ES context could not be made current (error 0x%1).</source>
        <translation>Der OpenGL-ES-Kontext konnte nicht aktiviert werden (Fehler 0x%1).</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>OpenGL ES lacks the OES framebuffer-object extension.</source>
        <translation>OpenGL ES fehlt die OES-Erweiterung für Framebuffer-Objekte.</translation>
    </message>
</context>
<context>
    <name>ExportAnimationDialog</name>
    <message>
        <location filename="../../Classes/app/ExportAnimationDialog.cpp" line="+44"/>
        <location line="+111"/>
        <source>Export Animation</source>
        <translation>Animation exportieren</translation>
    </message>
    <message>
        <location line="-106"/>
        <source>&amp;Browse…</source>
        <translation>D&amp;urchsuchen …</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;File:</source>
        <translation>&amp;Datei:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>F&amp;ormat:</source>
        <translation>F&amp;ormat:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>As on the &amp;screen</source>
        <translation>Wie auf dem &amp;Bildschirm</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>F&amp;ull resolution (no photo is kept)</source>
        <translation>&amp;Volle Auflösung (kein Foto aufbewahrt)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>F&amp;ull resolution of the photo (%1 × %2)</source>
        <translation>&amp;Volle Auflösung des Fotos (%1 × %2)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Width:</source>
        <translation>Brei&amp;te:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source> pixels</source>
        <translation> Pixel</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>One wobble, from the melted picture to its rest shape and back</source>
        <translation>Ein Wackeln, vom geschmolzenen Bild zu seiner Ruheform und zurück</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Le&amp;ngth:</source>
        <translation>&amp;Länge:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>25 frames a second</source>
        <translation>25 Bilder pro Sekunde</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>30 frames a second</source>
        <translation>30 Bilder pro Sekunde</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Rate:</source>
        <translation>Bild&amp;rate:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Quality:</source>
        <translation>&amp;Qualität:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Lossless (larger)</source>
        <translation>Verlust&amp;frei (größer)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Export</source>
        <translation>&amp;Exportieren</translation>
    </message>
</context>
<context>
    <name>ExportCloseGuard</name>
    <message>
        <location filename="../../Classes/app/ExportCloseGuard.cpp" line="+76"/>
        <source>Close Goopix</source>
        <translation>Goopix schließen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>An export is still running.</source>
        <translation>Ein Export läuft noch.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cancel the export and close the window, or keep exporting?</source>
        <translation>Den Export abbrechen und das Fenster schließen, oder weiter exportieren?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Cancel Export</source>
        <translation>Export &amp;abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Keep Exporting</source>
        <translation>&amp;Weiter exportieren</translation>
    </message>
</context>
<context>
    <name>ExportController</name>
    <message>
        <location filename="../../Classes/app/ExportController.cpp" line="+69"/>
        <source>PNG picture (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>JPEG picture (*.jpg *.jpeg)</source>
        <translation>JPEG-Bild (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>WebP picture (*.webp)</source>
        <translation>WebP-Bild (*.webp)</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+15"/>
        <location line="+19"/>
        <location line="+47"/>
        <source>Export Picture</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <location line="-80"/>
        <source>Melted photo</source>
        <translation>Geschmolzenes Foto</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Quality (1 to 100):</source>
        <translation>Qualität (1 bis 100):</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="-10"/>
        <location filename="../../Classes/app/GoopixViewControllerExport.cpp" line="+11"/>
        <source>Exporting the picture at full resolution…</source>
        <translation>Das Bild wird in voller Auflösung exportiert …</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>The picture was exported.</source>
        <translation>Das Bild wurde exportiert.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The picture could not be exported.</source>
        <translation>Das Bild konnte nicht exportiert werden.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>“%1” does not name a PNG, JPEG or WebP file.</source>
        <translation>„%1“ ist keine PNG-, JPEG- oder WebP-Datei.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>There is no melt to export.</source>
        <translation>Es gibt keine Schmelze zum Exportieren.</translation>
    </message>
</context>
<context>
    <name>ExportNotice</name>
    <message>
        <location filename="../../Classes/app/ExportNotice.cpp" line="+22"/>
        <source>Exported “%1”.</source>
        <translation>„%1“ wurde exportiert.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>GoopixAppDelegate</name>
    <message>
        <location filename="../../Classes/app/GoopixAppDelegate.cpp" line="+172"/>
        <location filename="../../Classes/app/GoopixAppDelegateDocuments.cpp" line="+36"/>
        <source>Goopix</source>
        <translation>Goopix</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>This picture cannot be opened.</source>
        <translation>Dieses Bild lässt sich nicht öffnen.</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixAppDelegateDocuments.cpp" line="-9"/>
        <source>Goopix melts (*.%1)</source>
        <translation>Goopix-Schmelzen (*.%1)</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>This melt cannot be opened.</source>
        <translation>Diese Schmelze lässt sich nicht öffnen.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The melt could not be saved.</source>
        <translation>Die Schmelze konnte nicht gesichert werden.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Pictures and melts (%1 *.%2)</source>
        <translation>Bilder und Schmelzen (%1 *.%2)</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Save Melt As</source>
        <translation>Schmelze sichern unter</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Melt</source>
        <translation>Schmelze</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen …</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Save Melt</source>
        <translation>Schmelze si&amp;chern</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Save &amp;Melt As…</source>
        <translation>Schmelze &amp;sichern unter …</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>This file is no longer there.</source>
        <translation>Diese Datei gibt es nicht mehr.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Clear Menu</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixAppDelegateMenus.cpp" line="+85"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Save to Al&amp;bum</source>
        <translation>Im A&amp;lbum sichern</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Export…</source>
        <translation>&amp;Exportieren …</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Preferences…</source>
        <translation>E&amp;instellungen …</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Melt</source>
        <translation>&amp;Schmelzen</translation>
    </message>
    <message>
        <location filename="../../Classes/app/ScreenActions.cpp" line="+120"/>
        <source>&amp;Undo Brush</source>
        <translation>&amp;Rückgängig-Pinsel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Wobble</source>
        <translation>&amp;Wackeln</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wobble &amp;Faster</source>
        <translation>Wackeln s&amp;chneller</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Wobble &amp;Slower</source>
        <translation>Wackeln &amp;langsamer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Wa&amp;ve Mode</source>
        <translation>W&amp;ellenmodus</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixAppDelegateMenus.cpp" line="+27"/>
        <source>Mo&amp;tion</source>
        <translation>Be&amp;wegung</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Flow &amp;Left</source>
        <translation>Nach &amp;links fließen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Flow &amp;Right</source>
        <translation>Nach &amp;rechts fließen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Flow &amp;Up</source>
        <translation>Nach o&amp;ben fließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Flow &amp;Down</source>
        <translation>Nach &amp;unten fließen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Stop the Flo&amp;w</source>
        <translation>Fließen &amp;anhalten</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Rotate View Le&amp;ft</source>
        <translation>Ansicht nach links &amp;drehen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Rotate View Ri&amp;ght</source>
        <translation>Ansicht nach rechts dr&amp;ehen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Landscape, Rotated L&amp;eft</source>
        <translation>Querformat, nach l&amp;inks gedreht</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Landscape, Rotated Rig&amp;ht</source>
        <translation>Querformat, nach re&amp;chts gedreht</translation>
    </message>
    <message>
        <location filename="../../Classes/app/ScreenActions.cpp" line="+5"/>
        <source>L&amp;ock Rotation</source>
        <translation>Drehs&amp;perre</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Hide or Show &amp;Bars</source>
        <translation>Leisten aus- oder ein&amp;blenden</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixAppDelegateMenus.cpp" line="-78"/>
        <source>S&amp;hare on Flickr…</source>
        <translation>Auf Flickr &amp;teilen …</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Export &amp;Animation…</source>
        <translation>&amp;Animation exportieren …</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Full Screen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>&amp;Shake</source>
        <translation>&amp;Schütteln</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>&amp;Portrait</source>
        <translation>H&amp;ochformat</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location filename="../../Classes/app/ScreenActions.cpp" line="+12"/>
        <source>Goopix &amp;Help</source>
        <translation>Goopix-&amp;Hilfe</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixAppDelegateMenus.cpp" line="+2"/>
        <source>&amp;About Goopix</source>
        <translation>Über &amp;Goopix</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>About Goopix</source>
        <translation>Über Goopix</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Goopix&lt;/b&gt; %1&lt;br&gt;Melt your photos with your fingers.</source>
        <translation>&lt;b&gt;Goopix&lt;/b&gt; %1&lt;br&gt;Schmelze deine Fotos mit den Fingern.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&lt;p&gt;Goopix is free software: you can redistribute it and/or modify it under the terms of the &lt;a href=&quot;%1&quot;&gt;GNU General Public License&lt;/a&gt; as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version.&lt;/p&gt;&lt;p&gt;Goopix comes with ABSOLUTELY NO WARRANTY, to the extent permitted by law.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;Goopix ist freie Software: Du kannst es unter den Bedingungen der &lt;a href=&quot;%1&quot;&gt;GNU General Public License&lt;/a&gt;, wie von der Free Software Foundation veröffentlicht, weitergeben und/oder verändern, entweder nach Version 3 der Lizenz oder (nach deiner Wahl) jeder späteren Version.&lt;/p&gt;&lt;p&gt;Goopix wird OHNE JEDE GEWÄHRLEISTUNG bereitgestellt, soweit das Gesetz es zulässt.&lt;/p&gt;&lt;p&gt;&lt;a href=&quot;%2&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>GoopixSavedState</name>
    <message>
        <location filename="../../Classes/engine/GoopixSavedState.cpp" line="+247"/>
        <source>the grid holds a number that is not finite (vertex %1)</source>
        <translation>das Gitter enthält eine Zahl, die nicht endlich ist (Punkt %1)</translation>
    </message>
</context>
<context>
    <name>GoopixViewController</name>
    <message>
        <location filename="../ui/GoopixViewController.ui" line="+15"/>
        <source>Help (F1)</source>
        <translation>Hilfe (F1)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../Classes/app/GoopixViewControllerHelp.cpp" line="+50"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Wave mode (W)</source>
        <translation>Wellenmodus (W)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wave mode</source>
        <translation>Wellenmodus</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Rotation lock (L)</source>
        <translation>Drehsperre (L)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rotation lock</source>
        <translation>Drehsperre</translation>
    </message>
    <message>
        <location filename="../../Classes/app/ScreenActions.cpp" line="-30"/>
        <source>&amp;Camera</source>
        <translation>&amp;Kamera</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>Camera ro&amp;ll</source>
        <translation>Auf&amp;nahmen</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>Pho&amp;to library</source>
        <translation>F&amp;otoarchiv</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Undo brush</source>
        <translation>Rückgängig-Pinsel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Wobble</source>
        <translation>Wackeln</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixViewControllerHelp.cpp" line="+17"/>
        <location filename="../../Classes/app/ScreenActions.cpp" line="+16"/>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixViewControllerHistory.cpp" line="+15"/>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Redo %1</source>
        <translation>&amp;Wiederholen: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixViewControllerSharing.cpp" line="+43"/>
        <source>Save to...</source>
        <translation>Sichern in …</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>Return</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>ImageLoader</name>
    <message>
        <location filename="../../platform/graphics/ImageLoader.cpp" line="+36"/>
        <source>“%1” is too large to open (%2 × %3 pixels, %4 megapixels); Goopix opens pictures of up to %5 megapixels.</source>
        <translation>„%1“ ist zu groß zum Öffnen (%2 × %3 Pixel, %4 Megapixel); Goopix öffnet Bilder mit bis zu %5 Megapixeln.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>“%1” is too narrow to melt (%2 × %3 pixels); its longer side may be at most %4 times its shorter one.</source>
        <translation>„%1“ ist zu schmal zum Schmelzen (%2 × %3 Pixel); seine längere Seite darf höchstens %4-mal so lang sein wie seine kürzere.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>“%1” is too small to melt (%2 × %3 pixels); Goopix needs at least %4 × %4.</source>
        <translation>„%1“ ist zu klein zum Schmelzen (%2 × %3 Pixel); Goopix braucht mindestens %4 × %4.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>“%1” is not a picture Goopix can open.</source>
        <translation>„%1“ ist kein Bild, das Goopix öffnen kann.</translation>
    </message>
    <message>
        <location line="+46"/>
        <location line="+14"/>
        <location line="+11"/>
        <source>“%1” could not be read: %2.</source>
        <translation>„%1“ konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>“%1” is a folder, not a picture.</source>
        <translation>„%1“ ist ein Ordner, kein Bild.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>“%1” does not exist.</source>
        <translation>„%1“ gibt es nicht.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>“%1” is not a picture file but a device or a pipe.</source>
        <translation>„%1“ ist keine Bilddatei, sondern ein Gerät oder eine Pipe.</translation>
    </message>
</context>
<context>
    <name>InputScript</name>
    <message>
        <location filename="../../Classes/script/InputScript.cpp" line="+66"/>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>“%1” needs a file name</source>
        <translation>„%1“ braucht einen Dateinamen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>“export-animation” needs a file name</source>
        <translation>„export-animation“ braucht einen Dateinamen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the animation&apos;s length must be more than 0 seconds</source>
        <translation>die Animation muss länger als 0 Sekunden sein</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>“%1” needs at least one touch ID:X,Y</source>
        <translation>„%1“ braucht mindestens eine Berührung ID:X,Y</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>bad touch “%1”: a finger&apos;s gain is %2 to %3</source>
        <translation>ungültige Berührung „%1“: die Verstärkung eines Fingers ist %2 bis %3</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>bad touch “%1”: write ID:X,Y, for example 1:160,230</source>
        <translation>ungültige Berührung „%1“: schreibe ID:X,Y, zum Beispiel 1:160,230</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>touch “%1” lies beyond ±%2 points</source>
        <translation>die Berührung „%1“ liegt jenseits von ±%2 Punkten</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>finger %1 is listed twice</source>
        <translation>Finger %1 steht zweimal da</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>“accel” needs X Y Z in g and an optional timestamp</source>
        <translation>„accel“ braucht X Y Z in g und wahlweise einen Zeitstempel</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>bad number “%1”</source>
        <translation>ungültige Zahl „%1“</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>“%1” g is beyond any accelerometer (at most %2)</source>
        <translation>„%1“ g misst kein Beschleunigungssensor (höchstens %2)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>“tap” needs one of: %1</source>
        <translation>„tap“ braucht eines von: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>“answer” needs a button index (0, 1, …)</source>
        <translation>„answer“ braucht die Nummer einer Schaltfläche (0, 1, …)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>“wait” needs a number of seconds up to %1, not “%2”</source>
        <translation>„wait“ braucht eine Zahl von Sekunden bis %1, nicht „%2“</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>“turn” needs left or right</source>
        <translation>„turn“ braucht left oder right</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>“brush” needs a size and a strength in per cent, each 25 to 400</source>
        <translation>„brush“ braucht eine Größe und eine Stärke in Prozent, jeweils 25 bis 400</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>“detail” needs 8, 4 or 2 points a cell</source>
        <translation>„detail“ braucht 8, 4 oder 2 Punkte je Zelle</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>“%1” needs one of: %2</source>
        <translation>„%1“ braucht eines von: %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1” takes nothing</source>
        <translation>„%1“ nimmt nichts an</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>unknown command “%1”</source>
        <translation>unbekannter Befehl „%1“</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>cannot read the script: %1</source>
        <translation>das Skript kann nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>JpegDecoder</name>
    <message>
        <location filename="../../platform/graphics/JpegDecoder.cpp" line="+65"/>
        <source>CMYK colours</source>
        <translation>CMYK-Farben</translation>
    </message>
    <message>
        <location line="+49"/>
        <location line="+46"/>
        <source>out of memory</source>
        <translation>kein Speicher mehr</translation>
    </message>
</context>
<context>
    <name>KeptPhoto</name>
    <message>
        <location filename="../../Classes/engine/KeptPhoto.cpp" line="+71"/>
        <source>The full-resolution photo could not be read: %1.</source>
        <translation>Das Foto in voller Auflösung ließ sich nicht lesen: %1.</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>The full-resolution photo is larger than Goopix reads.</source>
        <translation>Das Foto in voller Auflösung ist größer, als Goopix liest.</translation>
    </message>
    <message>
        <location line="+88"/>
        <source>%1. The earlier melt is kept as it was.</source>
        <translation>%1. Die vorige Schmelze bleibt, wie sie war.</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>The picture cannot be written as a property list.</source>
        <translation>Das Bild lässt sich nicht als Eigenschaftsliste schreiben.</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>No full-resolution photo is kept for this melt.</source>
        <translation>Für diese Schmelze ist kein Foto in voller Auflösung aufbewahrt.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The full-resolution photo was kept by a newer Goopix (version %1).</source>
        <translation>Das Foto in voller Auflösung wurde von einem neueren Goopix aufbewahrt (Version %1).</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+12"/>
        <location line="+6"/>
        <location line="+131"/>
        <location line="+64"/>
        <location line="+8"/>
        <source>The full-resolution photo kept for this melt is damaged.</source>
        <translation>Das für diese Schmelze aufbewahrte Foto in voller Auflösung ist beschädigt.</translation>
    </message>
    <message>
        <location line="-173"/>
        <location line="+61"/>
        <source>There is no Documents folder.</source>
        <translation>Es gibt keinen Dokumente-Ordner.</translation>
    </message>
    <message>
        <location line="+96"/>
        <location line="+208"/>
        <source>The full-resolution photo kept here belongs to another picture.</source>
        <translation>Das hier aufbewahrte Foto in voller Auflösung gehört zu einem anderen Bild.</translation>
    </message>
    <message>
        <location line="-177"/>
        <location line="+155"/>
        <location line="+35"/>
        <location line="+21"/>
        <source>The full-resolution photo could not be decoded: %1.</source>
        <translation>Das Foto in voller Auflösung ließ sich nicht entschlüsseln: %1.</translation>
    </message>
    <message>
        <location line="-31"/>
        <source>The full-resolution photo is damaged: its bytes do not match their digest.</source>
        <translation>Das Foto in voller Auflösung ist beschädigt: Seine Bytes passen nicht zu ihrer Prüfsumme.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The full-resolution photo is larger than Goopix reads (%1 × %2 pixels).</source>
        <translation>Das Foto in voller Auflösung ist größer, als Goopix liest (%1 × %2 Pixel).</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The full-resolution photo does not match its recipe: it is %1 × %2 pixels.</source>
        <translation>Das Foto in voller Auflösung passt nicht zu seinem Rezept: Es hat %1 × %2 Pixel.</translation>
    </message>
</context>
<context>
    <name>KeychainJobs</name>
    <message>
        <location filename="../../platform/foundation/KeychainJobs.cpp" line="+36"/>
        <source>the keyring did not answer in time</source>
        <translation>der Schlüsselbund hat nicht rechtzeitig geantwortet</translation>
    </message>
</context>
<context>
    <name>MeltDocument</name>
    <message>
        <location filename="../../Classes/document/MeltDocument.cpp" line="+218"/>
        <source>There is no melt to save.</source>
        <translation>Es gibt keine Schmelze zum Sichern.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The picture is not ready yet.</source>
        <translation>Das Bild ist noch nicht fertig.</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>The melt in this file is damaged.</source>
        <translation>Die Schmelze in dieser Datei ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>MeltFile</name>
    <message>
        <location filename="../../Classes/engine/MeltFile.cpp" line="+56"/>
        <source>The file could not be written.</source>
        <translation>Die Datei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The file is too large to be a melt.</source>
        <translation>Die Datei ist zu groß für eine Schmelze.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file is not a melt, or it is damaged.</source>
        <translation>Die Datei ist keine Schmelze oder sie ist beschädigt.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The file is not a Goopix melt.</source>
        <translation>Die Datei ist keine Goopix-Schmelze.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The melt has no valid version.</source>
        <translation>Die Schmelze hat keine gültige Version.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The melt was made by a newer Goopix (version %1).</source>
        <translation>Die Schmelze stammt von einem neueren Goopix (Version %1).</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The melt is incomplete.</source>
        <translation>Die Schmelze ist unvollständig.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The photo kept in the melt is damaged or belongs to another picture.</source>
        <translation>Das in der Schmelze aufbewahrte Foto ist beschädigt oder gehört zu einem anderen Bild.</translation>
    </message>
</context>
<context>
    <name>MeltToolsController</name>
    <message>
        <location filename="../../Classes/app/MeltToolsController.cpp" line="+86"/>
        <source>Sm&amp;aller Brush</source>
        <translation>Pinsel &amp;kleiner</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Larger Brush</source>
        <translation>Pinsel &amp;größer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>W&amp;eaker Brush</source>
        <translation>Pinsel sc&amp;hwächer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>St&amp;ronger Brush</source>
        <translation>Pinsel st&amp;ärker</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Protect</source>
        <translation>&amp;Schützen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&amp;Mirror</source>
        <translation>&amp;Spiegeln</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Off</source>
        <translation>&amp;Aus</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Left and Right</source>
        <translation>&amp;Links und rechts</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Four Ways</source>
        <translation>&amp;Vierfach</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Compare with the Original</source>
        <translation>Mit dem &amp;Original vergleichen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Hold to Show the &amp;Original</source>
        <translation>Halten zeigt das &amp;Ursprüngliche</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Hold to see the picture as it was (\)</source>
        <translation>Halten, um das Bild zu sehen, wie es war (\)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>Brush: size %1 %, strength %2 %</source>
        <translation>Pinsel: Größe %1 %, Stärke %2 %</translation>
    </message>
    <message>
        <location line="+4"/>
        <source> · painting protection (Shift frees)</source>
        <translation> · Schutz malen (Umschalt gibt frei)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> · freeing protected areas</source>
        <translation> · geschützte Stellen freigeben</translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <location filename="../../platform/ui/NavigationBar.cpp" line="+30"/>
        <source>Go back (Esc, Alt+Left)</source>
        <translation>Zurück (Esc, Alt+Links)</translation>
    </message>
</context>
<context>
    <name>PhotoAlbum</name>
    <message>
        <location filename="../../platform/ui/PhotoAlbum.cpp" line="+48"/>
        <source>There is no picture to save.</source>
        <translation>Es gibt kein Bild zum Sichern.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The album folder “%1” cannot be created.</source>
        <translation>Der Albumordner „%1“ kann nicht angelegt werden.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The picture could not be encoded: %1</source>
        <translation>Das Bild ließ sich nicht kodieren: %1</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>No free file name was found in the album.</source>
        <translation>Im Album wurde kein freier Dateiname gefunden.</translation>
    </message>
</context>
<context>
    <name>PictureExport</name>
    <message>
        <location filename="../../Classes/engine/PictureExport.cpp" line="+31"/>
        <source>The melt&apos;s picture could not be read.</source>
        <translation>Das Bild der Schmelze ließ sich nicht lesen.</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>The export was cancelled; no file was written.</source>
        <translation>Das Exportieren wurde abgebrochen; es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>There is no melt to export.</source>
        <translation>Es gibt keine Schmelze zum Exportieren.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>The photo is larger than the renderer can draw, so it was exported at %1 × %2 pixels.</source>
        <translation>Das Foto ist größer, als der Renderer zeichnen kann, deshalb wurde es mit %1 × %2 Pixeln exportiert.</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>The picture could not be encoded: %1.</source>
        <translation>Das Bild ließ sich nicht kodieren: %1.</translation>
    </message>
    <message>
        <location line="-73"/>
        <location line="+9"/>
        <location line="+65"/>
        <source>“%1” could not be written: %2.</source>
        <translation>„%1“ konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>No full-resolution photo is kept for this melt, so it was exported at %1 × %2 pixels. %3</source>
        <translation>Für diese Schmelze ist kein Foto in voller Auflösung aufbewahrt, deshalb wurde sie mit %1 × %2 Pixeln exportiert. %3</translation>
    </message>
</context>
<context>
    <name>PictureRenderer</name>
    <message>
        <location filename="../../Classes/engine/PictureRenderer.cpp" line="+31"/>
        <source>The picture cannot be drawn: %1</source>
        <translation>Das Bild lässt sich nicht zeichnen: %1</translation>
    </message>
    <message>
        <location line="+36"/>
        <location line="+36"/>
        <source>The picture is empty or larger than the renderer can take.</source>
        <translation>Das Bild ist leer oder größer, als der Renderer verarbeiten kann.</translation>
    </message>
    <message>
        <location line="-12"/>
        <location line="+37"/>
        <source>The renderer has no room for a picture of %1 × %2 pixels.</source>
        <translation>Der Renderer hat keinen Platz für ein Bild mit %1 × %2 Pixeln.</translation>
    </message>
    <message>
        <location line="+107"/>
        <location line="+27"/>
        <source>There is no melt to draw.</source>
        <translation>Es gibt keine Schmelze zum Zeichnen.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The renderer cannot draw offscreen.</source>
        <translation>Der Renderer kann nicht im Hintergrund zeichnen.</translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+38"/>
        <source>There is not enough memory for a picture of %1 × %2 pixels.</source>
        <translation>Für ein Bild mit %1 × %2 Pixeln reicht der Speicher nicht.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The renderer failed while drawing the picture.</source>
        <translation>Der Renderer ist beim Zeichnen des Bildes gescheitert.</translation>
    </message>
    <message>
        <location line="-152"/>
        <source>The picture&apos;s texture could not be read.</source>
        <translation>Die Textur des Bildes ließ sich nicht lesen.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The picture&apos;s texture could not be made.</source>
        <translation>Die Textur des Bildes ließ sich nicht anlegen.</translation>
    </message>
    <message>
        <location line="+229"/>
        <source>%1 × %2 pixels is more than this system&apos;s OpenGL can draw</source>
        <translation>%1 × %2 Pixel sind mehr, als das OpenGL dieses Systems zeichnen kann</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>OpenGL cannot make a frame of %1 × %2 pixels</source>
        <translation>OpenGL kann kein Bild mit %1 × %2 Pixeln anlegen</translation>
    </message>
</context>
<context>
    <name>PluginLoader</name>
    <message>
        <location filename="../../platform/foundation/PluginLoader.cpp" line="+57"/>
        <source>The Goopix component %1 is not installed (looked in %2).</source>
        <translation>Der Goopix-Baustein %1 ist nicht installiert (gesucht in %2).</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The Goopix component in %1 could not be loaded: %2</source>
        <translation>Der Goopix-Baustein in %1 konnte nicht geladen werden: %2</translation>
    </message>
    <message>
        <location filename="../../platform/foundation/PluginLoader.h" line="+32"/>
        <source>The plugin %1 is not the one this version of Goopix needs.</source>
        <translation>Der Baustein %1 ist nicht der, den diese Version von Goopix braucht.</translation>
    </message>
</context>
<context>
    <name>PrintController</name>
    <message>
        <location filename="../../Classes/app/PrintController.cpp" line="+27"/>
        <source>Pri&amp;nt…</source>
        <translation>&amp;Drucken …</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Preparing the picture for the printer…</source>
        <translation>Das Bild wird für den Drucker vorbereitet …</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The picture could not be printed.</source>
        <translation>Das Bild konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>The printer did not take the page.</source>
        <translation>Der Drucker hat die Seite nicht angenommen.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The picture went to the printer.</source>
        <translation>Das Bild ging an den Drucker.</translation>
    </message>
</context>
<context>
    <name>PropertyListReader</name>
    <message>
        <location filename="../../platform/foundation/PropertyListReader.cpp" line="+36"/>
        <source>not a property list: neither the binary nor the XML format</source>
        <translation>keine Property-List: weder im Binär- noch im XML-Format</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <location filename="../../platform/foundation/RegularFile.cpp" line="+19"/>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>is %1, not a file to read</source>
        <translation>ist %1, keine Datei zum Lesen</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+9"/>
        <location line="+17"/>
        <source>larger than %1 bytes</source>
        <translation>größer als %1 Bytes</translation>
    </message>
</context>
<context>
    <name>ScriptPlayer</name>
    <message>
        <location filename="../../Classes/script/ScriptPlayer.cpp" line="+98"/>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>there is nothing to undo</source>
        <translation>es gibt nichts rückgängig zu machen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>there is nothing to redo</source>
        <translation>es gibt nichts zu wiederholen</translation>
    </message>
    <message>
        <location filename="../../Classes/app/ScreenActions.cpp" line="-53"/>
        <source>“%1” is not available here</source>
        <translation>„%1“ ist hier nicht verfügbar</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>there is no page to return from</source>
        <translation>es ist keine Seite offen, von der es zurückgehen könnte</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>unknown control “%1”</source>
        <translation>unbekanntes Bedienelement „%1“</translation>
    </message>
    <message>
        <location filename="../../Classes/script/ScriptPlayer.cpp" line="+26"/>
        <source>the alert “%1” has no button %2</source>
        <translation>die Meldung „%1“ hat keine Schaltfläche %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the menu “%1” has no button %2</source>
        <translation>das Menü „%1“ hat keine Schaltfläche %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>there is no alert or menu on screen to answer</source>
        <translation>es ist keine Meldung und kein Menü zum Beantworten da</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the photo library did not open</source>
        <translation>das Fotoarchiv hat sich nicht geöffnet</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>cannot export “%1”: %2</source>
        <translation>„%1“ kann nicht exportiert werden: %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the picture is empty: nothing to capture</source>
        <translation>das Bild ist leer: nichts aufzunehmen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>cannot write “%1”: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>“%1” does not name an animation format: end it in .webp, .gif or .mp4</source>
        <translation>„%1“ nennt kein Animationsformat: beende den Namen mit .webp, .gif oder .mp4</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>the export of “%1” did not end in %2 s</source>
        <translation>der Export von „%1“ wurde nicht in %2 s fertig</translation>
    </message>
</context>
<context>
    <name>ShareController</name>
    <message>
        <location filename="../../Classes/app/ShareController.cpp" line="+79"/>
        <location line="+45"/>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <location line="-39"/>
        <source>Copy &amp;Animation</source>
        <translation>&amp;Animation kopieren</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Melted photo %1.png</source>
        <translation>Geschmolzenes Foto %1.png</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Copying…</source>
        <translation>Wird kopiert …</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The picture is being exported; copy it when that is done.</source>
        <translation>Das Bild wird gerade exportiert; kopiere es, wenn das fertig ist.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The picture could not be copied: %1 cannot be made.</source>
        <translation>Das Bild konnte nicht kopiert werden: %1 lässt sich nicht anlegen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Copying the picture at full resolution…</source>
        <translation>Das Bild wird in voller Auflösung kopiert …</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The picture could not be copied.</source>
        <translation>Das Bild konnte nicht kopiert werden.</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>The picture could not be copied: its file cannot be read back.</source>
        <translation>Das Bild konnte nicht kopiert werden: Seine Datei lässt sich nicht wieder lesen.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Copied: the picture at %1 × %2 is on the clipboard.</source>
        <translation>Kopiert: Das Bild mit %1 × %2 liegt in der Zwischenablage.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>There is no exported animation to copy.</source>
        <translation>Es gibt keine exportierte Animation zum Kopieren.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Copied: “%1” is on the clipboard.</source>
        <translation>Kopiert: „%1“ liegt in der Zwischenablage.</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>The picture could not be pasted: %1</source>
        <translation>Das Bild konnte nicht eingefügt werden: %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The clipboard holds no picture.</source>
        <translation>In der Zwischenablage liegt kein Bild.</translation>
    </message>
</context>
<context>
    <name>SharingFlow</name>
    <message>
        <location filename="../../Classes/app/SharingFlow.cpp" line="+134"/>
        <source>Authorization</source>
        <translation>Anmeldung</translation>
    </message>
</context>
<context>
    <name>StagedFile</name>
    <message>
        <location filename="../../platform/foundation/StagedFile.cpp" line="+67"/>
        <source>“%1” could not be written: the disk is full</source>
        <translation>„%1“ konnte nicht geschrieben werden: Der Datenträger ist voll</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” could not be written: %2</source>
        <translation>„%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>%1: %2, not a file, stands in its place</source>
        <translation>%1: an ihrer Stelle steht %2, keine Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>something else</source>
        <translation>etwas anderes</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <location filename="../../platform/ui/StatusBar.cpp" line="+39"/>
        <source>Network activity</source>
        <translation>Netzwerkaktivität</translation>
    </message>
</context>
<context>
    <name>StreamingImageWriter</name>
    <message>
        <location filename="../../platform/graphics/StreamingImageWriter.cpp" line="+134"/>
        <source>a picture of %1 × %2 pixels cannot be written</source>
        <translation>ein Bild von %1 × %2 Pixeln kann nicht geschrieben werden</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>out of memory</source>
        <translation>kein Speicher mehr</translation>
    </message>
    <message>
        <location line="+109"/>
        <source>the rows do not fit the picture</source>
        <translation>die Zeilen passen nicht zum Bild</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>the picture is not complete</source>
        <translation>das Bild ist nicht vollständig</translation>
    </message>
</context>
<context>
    <name>TemporaryOutput</name>
    <message>
        <location filename="../../platform/media/TemporaryOutput.cpp" line="+22"/>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>cannot write “%1”: the disk is full</source>
        <translation>„%1“ kann nicht geschrieben werden: der Datenträger ist voll</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+29"/>
        <location line="+16"/>
        <location line="+14"/>
        <location line="+11"/>
        <source>cannot write “%1”: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="-61"/>
        <source>the folder “%1” does not exist</source>
        <translation>der Ordner „%1“ existiert nicht</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>“%1” is a folder</source>
        <translation>„%1“ ist ein Ordner</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>cannot write in “%1”: %2</source>
        <translation>in „%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>nothing was written</source>
        <translation>es wurde nichts geschrieben</translation>
    </message>
</context>
<context>
    <name>UndoStep</name>
    <message>
        <location filename="../../Classes/engine/tools/MeltingMoveTool.cpp" line="+7"/>
        <source>Drag</source>
        <translation>Ziehen</translation>
    </message>
    <message>
        <location filename="../../Classes/engine/tools/MeltingProtectTool.cpp" line="+7"/>
        <source>Protect</source>
        <translation>Schützen</translation>
    </message>
    <message>
        <location filename="../../Classes/engine/tools/MeltingSwirlTool.cpp" line="+11"/>
        <source>Swirl</source>
        <translation>Verwirbeln</translation>
    </message>
    <message>
        <location filename="../../Classes/engine/tools/MeltingUndoTool.cpp" line="+7"/>
        <source>Brush Stroke</source>
        <translation>Pinselstrich</translation>
    </message>
    <message>
        <location filename="../../Classes/engine/tools/MeltingZoomTool.cpp" line="+11"/>
        <source>Bulge or Pinch</source>
        <translation>Aufblähen oder Zusammendrücken</translation>
    </message>
    <message>
        <location filename="../../Classes/engine/UndoHistory.cpp" line="+12"/>
        <source>Gesture</source>
        <translation>Geste</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Flow</source>
        <translation>Fließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New Picture</source>
        <translation>Neues Bild</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open Melt</source>
        <translation>Schmelze öffnen</translation>
    </message>
</context>
<context>
    <name>WebView</name>
    <message>
        <location filename="../../platform/web/WebView.cpp" line="+102"/>
        <source>The page %1 could not be loaded (%2).</source>
        <translation>Die Seite %1 konnte nicht geladen werden (%2).</translation>
    </message>
</context>
</TS>
