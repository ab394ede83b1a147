<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- A page of tables: one per tag kind, a caption and a value per row. Keeps to plain HTML 4
     and the little CSS a simple viewer understands. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:exsl="http://exslt.org/common"
    xmlns:str="http://exslt.org/strings"
    extension-element-prefixes="exsl str">
  <xsl:output method="html" encoding="UTF-8" doctype-public="-//W3C//DTD HTML 4.0 Transitional//EN"/>

  <xsl:variable name="sections">
    <section group="MPEGFields" helper="FILEINFO"/>
    <section group="ID3v2Fields" helper="ID3V2INFO"/>
    <section group="ID3v1Fields" helper="ID3V1INFO"/>
    <section group="OggFields" helper="OGGINFO"/>
  </xsl:variable>

  <xsl:template match="/DataFields">
    <html>
      <head>
        <title>Oquin</title>
        <style type="text/css">
          body { background-color: #6B7BB6; font-family: Tahoma, Verdana, Arial; font-size: 8pt; color: white; }
          .head { font-weight: bold; background-color: #8D9DD8; }
          .name { color: #DDE3F6; }
          .value { white-space: pre-wrap; }
        </style>
      </head>
      <body>
        <xsl:variable name="data" select="."/>
        <xsl:for-each select="exsl:node-set($sections)/section">
          <xsl:variable name="group" select="@group"/>
          <xsl:variable name="helper" select="@helper"/>
          <xsl:variable name="fields" select="$data/*[local-name() = $group]/*"/>
          <xsl:if test="$fields">
            <table border="0" cellpadding="2" cellspacing="0" width="100%">
              <tr><td class="head" colspan="2"><xsl:value-of select="$data/HELPERS/HELPER[@name = $helper]/@show"/></td></tr>
              <xsl:apply-templates select="$fields"/>
            </table>
          </xsl:if>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="*[@FLDNAME]">
    <tr>
      <td class="name" valign="top"><xsl:value-of select="@DISPLAYNAME"/></td>
      <td class="value" valign="top"><xsl:apply-templates select="." mode="value"/></td>
    </tr>
  </xsl:template>

  <xsl:template match="*" mode="value"><xsl:value-of select="@CONTENT"/></xsl:template>
  <xsl:template match="*[@TYPE = 'link']" mode="value">
    <a href="{@SRC}"><xsl:value-of select="str:concat(@CONTENT)"/></a>
  </xsl:template>
  <xsl:template match="*[@TYPE = 'image']" mode="value">
    <img src="{@SRC}" width="96" alt="{@PICTYPE}"/><br/><xsl:value-of select="@CONTENT"/>
  </xsl:template>
  <xsl:template match="*[@TYPE = 'comment']" mode="value">
    <xsl:if test="string(@DESCRIPTION)"><i><xsl:value-of select="@DESCRIPTION"/></i><br/></xsl:if>
    <xsl:value-of select="@CONTENT"/>
  </xsl:template>
</xsl:stylesheet>
