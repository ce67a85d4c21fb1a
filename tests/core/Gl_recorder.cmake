# The OpenGL (and gl2ps) entry points the call recorder wraps: a program that
# links Gl_recorder.cpp links with these options.
set(vesk_recorded_gl glEnable glDisable glShadeModel glDepthFunc glDepthMask glCullFace
    glLineWidth glPointSize glMatrixMode glClear glClearDepth glBlendFunc glAlphaFunc
    glPolygonMode glLineStipple glColorMaterial glLightModeli glColorMask glViewport
    glClearColor glColor4f glColor4fv glColor3f glColor3fv glColorPointer
    glPushMatrix glPopMatrix glLoadIdentity glTexEnvi glTexEnvfv
    glLightModelfv glLoadMatrixf glMultMatrixf glGetIntegerv gl2psLineWidth gl2psPointSize
    glFrontFace glLightModelf glMaterialf glMaterialfv glLightf glLightfv glGetFloatv
    glIsEnabled glEnableClientState glDisableClientState glTranslatef)
list(TRANSFORM vesk_recorded_gl PREPEND "LINKER:--wrap=")
