<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AnimationExport</name>
    <message>
        <location filename="../../Classes/export/AnimationExport.cpp" line="+76"/>
        <source>the picture is empty</source>
        <translation>das Bild ist leer</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>a width of %1 pixels is too small</source>
        <translation>eine Breite von %1 Pixeln ist zu klein</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the picture would be smaller than 2 × 2 pixels</source>
        <translation>das Bild wäre kleiner als 2 × 2 Pixel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 × %2 pixels is larger than Goopix can export (at most %3 on a side)</source>
        <translation>%1 × %2 Pixel sind größer, als Goopix exportieren kann (höchstens %3 je Seite)</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>“%1” was not saved: %2.</source>
        <translation>„%1“ wurde nicht gespeichert: %2.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>there is no picture</source>
        <translation>es gibt kein Bild</translation>
    </message>
    <message>
        <location line="+92"/>
        <location line="+35"/>
        <source>The export was cancelled; nothing was saved.</source>
        <translation>Der Export wurde abgebrochen; nichts wurde gespeichert.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Saved “%1”: %2 × %3 pixels, %4 frames, %5 s.</source>
        <translation>„%1“ gespeichert: %2 × %3 Pixel, %4 Bilder, %5 s.</translation>
    </message>
    <message>
        <location line="-120"/>
        <source>the picture&apos;s texture could not be read</source>
        <translation>die Textur des Bildes ließ sich nicht lesen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no OpenGL ES context for drawing the frames: %1</source>
        <translation>kein OpenGL-ES-Kontext zum Zeichnen der Bilder: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the picture&apos;s texture could not be made</source>
        <translation>die Textur des Bildes ließ sich nicht anlegen</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>the photo is too large for this system&apos;s OpenGL (%1 × %2 pixels)</source>
        <translation>das Foto ist zu groß für das OpenGL dieses Systems (%1 × %2 Pixel)</translation>
    </message>
</context>
<context>
    <name>AnimationExporter</name>
    <message>
        <location filename="../../Classes/app/AnimationExporter.cpp" line="+47"/>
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
        <location line="+28"/>
        <location line="+42"/>
        <source>Export Animation</source>
        <translation>Animation exportieren</translation>
    </message>
    <message>
        <location line="-70"/>
        <location line="+70"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="-58"/>
        <source>An animation is being exported already.</source>
        <translation>Es wird bereits eine Animation exportiert.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1” was not saved: %2.</source>
        <translation>„%1“ wurde nicht gespeichert: %2.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Exporting “%1”…</source>
        <translation>„%1“ wird exportiert …</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Frame %1 of %2</source>
        <translation>Bild %1 von %2</translation>
    </message>
    <message>
        <location line="+12"/>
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
    <name>ExportAnimationDialog</name>
    <message>
        <location filename="../../Classes/app/ExportAnimationDialog.cpp" line="+24"/>
        <location line="+96"/>
        <source>Export Animation</source>
        <translation>Animation exportieren</translation>
    </message>
    <message>
        <location line="-89"/>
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
    <name>GoopixAppDelegate</name>
    <message>
        <location filename="../../Classes/app/GoopixAppDelegate.cpp" line="+164"/>
        <location filename="../../Classes/app/GoopixAppDelegateDocuments.cpp" line="+43"/>
        <source>Goopix</source>
        <translation>Goopix</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>This picture cannot be opened.</source>
        <translation>Dieses Bild lässt sich nicht öffnen.</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixAppDelegateDocuments.cpp" line="-18"/>
        <source>Goopix melts (*.%1)</source>
        <translation>Goopix-Schmelzen (*.%1)</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>This melt cannot be opened.</source>
        <translation>Diese Schmelze lässt sich nicht öffnen.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The melt could not be saved.</source>
        <translation>Die Schmelze konnte nicht gesichert werden.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Pictures and melts (%1 *.%2)</source>
        <translation>Bilder und Schmelzen (%1 *.%2)</translation>
    </message>
    <message>
        <location line="+8"/>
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
        <location filename="../../Classes/app/GoopixAppDelegateMenus.cpp" line="+71"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Export…</source>
        <translation>&amp;Exportieren …</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Preferences…</source>
        <translation>E&amp;instellungen …</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Melt</source>
        <translation>&amp;Schmelzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Undo Brush</source>
        <translation>&amp;Rückgängig-Pinsel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Wobble</source>
        <translation>&amp;Wackeln</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wobble &amp;Faster</source>
        <translation>Wackeln s&amp;chneller</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wobble &amp;Slower</source>
        <translation>Wackeln &amp;langsamer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Wa&amp;ve Mode</source>
        <translation>W&amp;ellenmodus</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Rotation L&amp;ock</source>
        <translation>Drehs&amp;perre</translation>
    </message>
    <message>
        <location line="-40"/>
        <source>Hide or Show &amp;Bars</source>
        <translation>Leisten aus- oder ein&amp;blenden</translation>
    </message>
    <message>
        <location line="-20"/>
        <source>Export &amp;Animation…</source>
        <translation>&amp;Animation exportieren …</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Full Screen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Device</source>
        <translation>&amp;Gerät</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Tilt &amp;Left</source>
        <translation>Nach &amp;links neigen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Tilt &amp;Right</source>
        <translation>Nach &amp;rechts neigen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Tilt For&amp;ward</source>
        <translation>Nach &amp;vorn neigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tilt &amp;Back</source>
        <translation>Nach &amp;hinten neigen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Lay &amp;Flat</source>
        <translation>&amp;Flach hinlegen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>&amp;Shake</source>
        <translation>&amp;Schütteln</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&amp;Turn Left</source>
        <translation>Nach links &amp;drehen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>T&amp;urn Right</source>
        <translation>Nach rechts dr&amp;ehen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Portrait</source>
        <translation>H&amp;ochformat</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Landscape, Turned L&amp;eft</source>
        <translation>Querformat, nach l&amp;inks gedreht</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Landscape, Turned Ri&amp;ght</source>
        <translation>Querformat, nach re&amp;chts gedreht</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Goopix &amp;Help</source>
        <translation>Goopix-&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;About Goopix</source>
        <translation>Über &amp;Goopix</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>About Goopix</source>
        <translation>Über Goopix</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Goopix&lt;/b&gt; %1&lt;br&gt;Melt your photos with your fingers.</source>
        <translation>&lt;b&gt;Goopix&lt;/b&gt; %1&lt;br&gt;Schmelze deine Fotos mit den Fingern.</translation>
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
        <location filename="../../Classes/app/GoopixViewControllerHelp.cpp" line="+49"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+21"/>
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
        <location line="+55"/>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Take a photo (Ctrl+Shift+C)</source>
        <translation>Foto aufnehmen (Strg+Umschalt+C)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Camera roll</source>
        <translation>Aufnahmen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pick from the camera roll (Ctrl+R)</source>
        <translation>Aus den Aufnahmen wählen (Strg+R)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Photo library</source>
        <translation>Fotoarchiv</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open a photo (Ctrl+O)</source>
        <translation>Ein Foto öffnen (Strg+O)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Undo brush</source>
        <translation>Rückgängig-Pinsel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Undo brush (U)</source>
        <translation>Rückgängig-Pinsel (U)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Wobble</source>
        <translation>Wackeln</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wobble (A)</source>
        <translation>Wackeln (A)</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../../Classes/app/GoopixViewControllerHelp.cpp" line="+17"/>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save or share (Ctrl+S)</source>
        <translation>Sichern oder teilen (Strg+S)</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixViewControllerHistory.cpp" line="+84"/>
        <source>Drag</source>
        <translation>Ziehen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bulge or Pinch</source>
        <translation>Aufblähen oder Zusammendrücken</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Swirl</source>
        <translation>Verwirbeln</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Brush Stroke</source>
        <translation>Pinselstrich</translation>
    </message>
    <message>
        <location line="+1"/>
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
    <message>
        <location line="+8"/>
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
        <location filename="../../Classes/app/GoopixViewControllerMeltFiles.cpp" line="+15"/>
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
    <message>
        <location filename="../../Classes/app/GoopixViewControllerSharing.cpp" line="+56"/>
        <source>Save to...</source>
        <translation>Sichern in …</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixViewControllerExport.cpp" line="+46"/>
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
        <location line="+2"/>
        <location line="+14"/>
        <location line="+21"/>
        <location line="+32"/>
        <source>Export Picture</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <location line="-66"/>
        <source>Melted photo</source>
        <translation>Geschmolzenes Foto</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Quality (1 to 100):</source>
        <translation>Qualität (1 bis 100):</translation>
    </message>
    <message>
        <location line="+18"/>
        <location filename="../../Classes/app/GoopixViewControllerSharing.cpp" line="+0"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Exporting the picture at full resolution…</source>
        <translation>Das Bild wird in voller Auflösung exportiert …</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>The picture was exported.</source>
        <translation>Das Bild wurde exportiert.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The picture could not be exported.</source>
        <translation>Das Bild konnte nicht exportiert werden.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>“%1” does not name a PNG, JPEG or WebP file.</source>
        <translation>„%1“ ist keine PNG-, JPEG- oder WebP-Datei.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>There is no melt to export.</source>
        <translation>Es gibt keine Schmelze zum Exportieren.</translation>
    </message>
    <message>
        <location filename="../../Classes/app/GoopixViewControllerSharing.cpp" line="+1"/>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <location line="+105"/>
        <source>Authorization</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Return</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>KeptPhoto</name>
    <message>
        <location filename="../../Classes/engine/KeptPhoto.cpp" line="+65"/>
        <source>The full-resolution photo could not be read: %1.</source>
        <translation>Das Foto in voller Auflösung ließ sich nicht lesen: %1.</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>The full-resolution photo is larger than Goopix reads.</source>
        <translation>Das Foto in voller Auflösung ist größer, als Goopix liest.</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>No full-resolution photo is kept for this melt.</source>
        <translation>Für diese Schmelze ist kein Foto in voller Auflösung aufbewahrt.</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+12"/>
        <location line="+6"/>
        <location line="+101"/>
        <location line="+58"/>
        <location line="+8"/>
        <source>The full-resolution photo kept for this melt is damaged.</source>
        <translation>Das für diese Schmelze aufbewahrte Foto in voller Auflösung ist beschädigt.</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>The full-resolution photo kept here belongs to another picture.</source>
        <translation>Das hier aufbewahrte Foto in voller Auflösung gehört zu einem anderen Bild.</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+138"/>
        <source>The full-resolution photo could not be decoded: %1.</source>
        <translation>Das Foto in voller Auflösung ließ sich nicht entschlüsseln: %1.</translation>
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
    <name>NavigationBar</name>
    <message>
        <location filename="../../platform/ui/NavigationBar.cpp" line="+30"/>
        <source>Go back (Esc, Alt+Left)</source>
        <translation>Zurück (Esc, Alt+Links)</translation>
    </message>
</context>
<context>
    <name>PictureExport</name>
    <message>
        <location filename="../../Classes/engine/PictureExport.cpp" line="+26"/>
        <source>The melt&apos;s picture could not be read.</source>
        <translation>Das Bild der Schmelze ließ sich nicht lesen.</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>The export was cancelled; no file was written.</source>
        <translation>Das Exportieren wurde abgebrochen; es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>There is no melt to export.</source>
        <translation>Es gibt keine Schmelze zum Exportieren.</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>The photo is larger than the renderer can draw, so it was exported at %1 × %2 pixels.</source>
        <translation>Das Foto ist größer, als der Renderer zeichnen kann, deshalb wurde es mit %1 × %2 Pixeln exportiert.</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>The picture could not be encoded: %1.</source>
        <translation>Das Bild ließ sich nicht kodieren: %1.</translation>
    </message>
    <message>
        <location line="-61"/>
        <location line="+4"/>
        <location line="+58"/>
        <location line="+10"/>
        <source>“%1” could not be written: %2.</source>
        <translation>„%1“ konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No full-resolution photo is kept for this melt, so it was exported at %1 × %2 pixels. %3</source>
        <translation>Für diese Schmelze ist kein Foto in voller Auflösung aufbewahrt, deshalb wurde sie mit %1 × %2 Pixeln exportiert. %3</translation>
    </message>
</context>
<context>
    <name>PictureRenderer</name>
    <message>
        <location filename="../../Classes/engine/PictureRenderer.cpp" line="+29"/>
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
        <location line="+5"/>
        <source>The renderer cannot draw offscreen.</source>
        <translation>Der Renderer kann nicht im Hintergrund zeichnen.</translation>
    </message>
    <message>
        <location line="-26"/>
        <location line="+34"/>
        <source>There is not enough memory for a picture of %1 × %2 pixels.</source>
        <translation>Für ein Bild mit %1 × %2 Pixeln reicht der Speicher nicht.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The renderer failed while drawing the picture.</source>
        <translation>Der Renderer ist beim Zeichnen des Bildes gescheitert.</translation>
    </message>
    <message>
        <location line="-148"/>
        <source>The picture&apos;s texture could not be read.</source>
        <translation>Die Textur des Bildes ließ sich nicht lesen.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The picture&apos;s texture could not be made.</source>
        <translation>Die Textur des Bildes ließ sich nicht anlegen.</translation>
    </message>
    <message>
        <location line="+209"/>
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
    <name>StatusBar</name>
    <message>
        <location filename="../../platform/ui/StatusBar.cpp" line="+37"/>
        <source>Network activity</source>
        <translation>Netzwerkaktivität</translation>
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
</TS>
