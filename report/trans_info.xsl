<?xml version="1.0" encoding="UTF-8"?>
<!--
  The transactions report (trans_info.xml) as one HTML page for people:
    xsltproc -o trans_info.html trans_info.xsl trans_info.xml
  The page is self-contained: CSS inline, no script, nothing loaded from anywhere
  (its Content-Security-Policy forbids both). A row opens through a checkbox that
  CSS reads, so opening rows needs no script.
  Every text of the report goes out through xsl:value-of, never as markup.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:t="urn:tavo:trans-info:v1.0"
    exclude-result-prefixes="t">

  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <xsl:template match="/">
    <xsl:if test="not(t:TransactionsReport)">
      <xsl:message terminate="yes">trans_info.xsl: not a transactions report (no TransactionsReport element of urn:tavo:trans-info:v1.0 at the top; a signed report must be unwrapped first)</xsl:message>
    </xsl:if>
    <xsl:apply-templates select="t:TransactionsReport"/>
  </xsl:template>

  <xsl:template match="t:TransactionsReport">
    <html>
      <head>
        <meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>Transactions <xsl:value-of select="@StartDate"/> to <xsl:value-of select="@EndDate"/></title>
        <style><xsl:call-template name="css"/></style>
      </head>
      <body>
        <div class="head">
          <h1>Transactions <xsl:value-of select="@StartDate"/> to <xsl:value-of select="@EndDate"/></h1>
          <table class="run">
            <tr>
              <th>Period</th>
              <td id="period"><xsl:value-of select="@StartDate"/> to <xsl:value-of select="@EndDate"/></td>
            </tr>
            <tr>
              <th>Filters</th>
              <td id="filters">
                <xsl:variable name="filters" select="@*[not(local-name() = 'ProgramVersion' or local-name() = 'StartDate' or local-name() = 'EndDate')]"/>
                <xsl:choose>
                  <xsl:when test="$filters">
                    <ul><xsl:apply-templates select="$filters" mode="filter"/></ul>
                  </xsl:when>
                  <xsl:otherwise>none: every transaction of the period</xsl:otherwise>
                </xsl:choose>
              </td>
            </tr>
            <tr>
              <th>Program</th>
              <td id="program-version">transrep <xsl:value-of select="@ProgramVersion"/></td>
            </tr>
          </table>
          <ul class="counts">
            <xsl:call-template name="count">
              <xsl:with-param name="id" select="'transactions'"/>
              <xsl:with-param name="number" select="count(t:Trans)"/>
              <xsl:with-param name="label" select="'transactions'"/>
            </xsl:call-template>
            <xsl:call-template name="count">
              <xsl:with-param name="id" select="'verified'"/>
              <xsl:with-param name="number" select="count(t:Trans[@SignStatus = '0'])"/>
              <xsl:with-param name="label" select="'signature verified'"/>
            </xsl:call-template>
            <xsl:call-template name="count">
              <xsl:with-param name="id" select="'failed'"/>
              <xsl:with-param name="number" select="count(t:Trans[@SignStatus = '1'])"/>
              <xsl:with-param name="label" select="'signature failed'"/>
            </xsl:call-template>
            <xsl:call-template name="count">
              <xsl:with-param name="id" select="'unsigned'"/>
              <xsl:with-param name="number" select="count(t:Trans[@SignStatus = '2'])"/>
              <xsl:with-param name="label" select="'unsigned'"/>
            </xsl:call-template>
            <xsl:call-template name="count">
              <xsl:with-param name="id" select="'unchecked'"/>
              <xsl:with-param name="number" select="count(t:Trans[not(@SignStatus = '0' or @SignStatus = '1' or @SignStatus = '2')])"/>
              <xsl:with-param name="label" select="'not checked'"/>
            </xsl:call-template>
          </ul>
        </div>
        <input type="checkbox" id="open-all" class="open"/>
        <label for="open-all" class="open-all">Open every row</label>
        <table class="transactions" id="transactions">
          <thead>
            <tr>
              <th>No.</th>
              <th>Date and time</th>
              <th>User</th>
              <th>Class and security</th>
              <th>Operation</th>
              <th class="number">Price</th>
              <th class="number">Quantity</th>
              <th>Client</th>
              <th>Status</th>
              <th>Signature</th>
            </tr>
          </thead>
          <xsl:apply-templates select="t:Trans"/>
        </table>
        <xsl:if test="not(t:Trans)">
          <p class="empty">The report holds no transaction.</p>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="count">
    <xsl:param name="id"/>
    <xsl:param name="number"/>
    <xsl:param name="label"/>
    <li class="count {$id}"><b id="count-{$id}"><xsl:value-of select="$number"/></b><xsl:text> </xsl:text><xsl:value-of select="$label"/></li>
  </xsl:template>

  <!-- The filters of the run, as the report's root attributes record them. -->
  <xsl:template match="@*" mode="filter">
    <li><span class="key"><xsl:value-of select="local-name()"/></span><xsl:text> </xsl:text><xsl:value-of select="."/></li>
  </xsl:template>

  <xsl:template match="@UID" mode="filter">
    <li><span class="key">Users</span><xsl:text> </xsl:text><xsl:value-of select="."/></li>
  </xsl:template>

  <xsl:template match="@ExcludeUID" mode="filter">
    <li><span class="key">Users left out</span><xsl:text> </xsl:text><xsl:value-of select="."/></li>
  </xsl:template>

  <!-- "1,ch,any": include or exclude, the mask in hexadecimal, the match mode. -->
  <xsl:template match="@TransFlags" mode="filter">
    <xsl:variable name="rest" select="substring-after(., ',')"/>
    <xsl:variable name="mode" select="substring-after($rest, 'h,')"/>
    <li>
      <span class="key">Transaction flags</span>
      <xsl:text> </xsl:text>
      <xsl:choose>
        <xsl:when test="starts-with(., '1,')">with </xsl:when>
        <xsl:otherwise>without </xsl:otherwise>
      </xsl:choose>
      <xsl:choose>
        <xsl:when test="$mode = 'all'">all of </xsl:when>
        <xsl:when test="$mode = 'any'">any of </xsl:when>
        <xsl:when test="$mode = 'exact'">exactly </xsl:when>
      </xsl:choose>
      <xsl:text>0x</xsl:text>
      <xsl:value-of select="substring-before($rest, 'h,')"/>
      <span class="raw"> (<xsl:value-of select="."/>)</span>
    </li>
  </xsl:template>

  <xsl:template match="@SignAvailable" mode="filter">
    <li>
      <span class="key">Signature</span>
      <xsl:text> </xsl:text>
      <xsl:choose>
        <xsl:when test=". = '1'">signed transactions only</xsl:when>
        <xsl:otherwise>unsigned transactions only</xsl:otherwise>
      </xsl:choose>
    </li>
  </xsl:template>

  <xsl:template match="@ClientCode" mode="filter">
    <li><span class="key">Client code</span><xsl:text> </xsl:text><xsl:value-of select="."/></li>
  </xsl:template>

  <xsl:template match="@TransStatus" mode="filter">
    <li><span class="key">Statuses</span><xsl:text> </xsl:text><xsl:value-of select="."/></li>
  </xsl:template>

  <xsl:template match="@TransNum" mode="filter">
    <li><span class="key">Transaction numbers</span><xsl:text> </xsl:text><xsl:value-of select="."/></li>
  </xsl:template>

  <xsl:template match="@OrderNum" mode="filter">
    <li><span class="key">Order numbers</span><xsl:text> </xsl:text><xsl:value-of select="."/></li>
  </xsl:template>

  <xsl:template match="@ExchangeNum" mode="filter">
    <li><span class="key">Exchange numbers</span><xsl:text> </xsl:text><xsl:value-of select="."/></li>
  </xsl:template>

  <!-- "1,3,5" keeps the info types 3 and 5, "0,7" leaves out 7. -->
  <xsl:template match="@TransInfoType | @TransInfoExType" mode="filter">
    <li>
      <span class="key">
        <xsl:choose>
          <xsl:when test="local-name() = 'TransInfoType'">Info types</xsl:when>
          <xsl:otherwise>Extended info types</xsl:otherwise>
        </xsl:choose>
      </span>
      <xsl:text> </xsl:text>
      <xsl:choose>
        <xsl:when test="starts-with(., '1,')">only </xsl:when>
        <xsl:otherwise>all but </xsl:otherwise>
      </xsl:choose>
      <xsl:value-of select="substring-after(., ',')"/>
    </li>
  </xsl:template>

  <xsl:template match="t:Trans">
    <xsl:variable name="state">
      <xsl:choose>
        <xsl:when test="@SignStatus = '0'">verified</xsl:when>
        <xsl:when test="@SignStatus = '1'">failed</xsl:when>
        <xsl:when test="@SignStatus = '2'">unsigned</xsl:when>
        <xsl:otherwise>unchecked</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="fields" select="t:TransData/t:Field"/>
    <tbody class="transaction {$state}" id="t{@TransNum}">
      <tr class="row">
        <td class="number-cell">
          <label><input type="checkbox" class="open"/><xsl:value-of select="@TransNum"/></label>
        </td>
        <td class="when">
          <xsl:value-of select="@TavoDate"/>
          <xsl:text> </xsl:text>
          <span class="time"><xsl:value-of select="@TavoTime"/></span>
        </td>
        <td class="user">
          <xsl:apply-templates select="t:UserInfo"/>
          <xsl:if test="not(t:UserInfo)"><span class="minor">UID <xsl:value-of select="@UID"/></span></xsl:if>
        </td>
        <td class="security">
          <xsl:value-of select="t:TransData/@ClassCode"/>
          <xsl:if test="$fields[@Name = 'SECCODE']">
            <span class="seccode"><xsl:value-of select="$fields[@Name = 'SECCODE']/@PreparedValue"/></span>
          </xsl:if>
        </td>
        <td class="operation">
          <xsl:if test="$fields[@Name = 'OPERATION']">
            <b><xsl:value-of select="$fields[@Name = 'OPERATION']/@PreparedValue"/></b>
          </xsl:if>
          <span class="minor"><xsl:value-of select="t:TransData/@Description"/></span>
        </td>
        <td class="number price"><xsl:value-of select="$fields[@Name = 'PRICE']/@PreparedValue"/></td>
        <td class="number quantity"><xsl:value-of select="$fields[@Name = 'QUANTITY']/@PreparedValue"/></td>
        <td class="client"><xsl:value-of select="@ClientCode"/></td>
        <td class="status"><xsl:value-of select="@Status"/></td>
        <td class="signature">
          <span class="badge">
            <xsl:choose>
              <xsl:when test="$state = 'unchecked'">not checked</xsl:when>
              <xsl:otherwise><xsl:value-of select="$state"/></xsl:otherwise>
            </xsl:choose>
          </span>
          <xsl:if test="@SignerCertSubject">
            <span class="signer">
              <xsl:call-template name="common-name">
                <xsl:with-param name="dn" select="@SignerCertSubject"/>
              </xsl:call-template>
            </span>
          </xsl:if>
          <xsl:if test="@SignErrorMsg">
            <span class="error"><xsl:value-of select="@SignErrorMsg"/></span>
          </xsl:if>
        </td>
      </tr>
      <tr class="more">
        <td colspan="10">
          <xsl:call-template name="details"/>
        </td>
      </tr>
    </tbody>
  </xsl:template>

  <xsl:template match="t:UserInfo">
    <xsl:value-of select="@Name1"/>
    <xsl:text> </xsl:text>
    <xsl:value-of select="@Name2"/>
    <xsl:text> </xsl:text>
    <xsl:value-of select="@Name3"/>
    <span class="login"><xsl:value-of select="@Login"/></span>
  </xsl:template>

  <!-- The CN of a distinguished name written either "CN=a,O=b" or "C=x, O=y, CN=z";
       the whole name when it has none. -->
  <xsl:template name="common-name">
    <xsl:param name="dn"/>
    <xsl:variable name="cn">
      <xsl:call-template name="common-name-in">
        <xsl:with-param name="rest" select="$dn"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="string($cn)"><xsl:value-of select="$cn"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$dn"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="common-name-in">
    <xsl:param name="rest"/>
    <xsl:variable name="part" select="substring-before(concat($rest, ','), ',')"/>
    <xsl:choose>
      <xsl:when test="starts-with(normalize-space($part), 'CN=')">
        <xsl:value-of select="substring-after($part, 'CN=')"/>
      </xsl:when>
      <xsl:when test="contains($rest, ',')">
        <xsl:call-template name="common-name-in">
          <xsl:with-param name="rest" select="substring-after($rest, ',')"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The part of a row that opens: the transaction's facts, every field, the stop-order
       links and the reply. -->
  <xsl:template name="details">
    <dl class="facts">
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Transaction type'"/>
        <xsl:with-param name="value" select="concat(@TransID, ' ', t:TransData/@Description)"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'User id'"/>
        <xsl:with-param name="value" select="@UID"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Organization'"/>
        <xsl:with-param name="value" select="concat(t:UserInfo/@OrgCode, ' ', t:UserInfo/@OrgName)"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Session, trade date'"/>
        <xsl:with-param name="value" select="concat(@SessionID, ', ', @TradeDate)"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Reply time'"/>
        <xsl:with-param name="value" select="@ReplyTime"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Order number'"/>
        <xsl:with-param name="value" select="@OrderNum"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Exchange number'"/>
        <xsl:with-param name="value" select="@ExchangeNum"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Class'"/>
        <xsl:with-param name="value" select="concat(t:TransData/@ClassCode, ' (id ', t:TransData/@ClassID, ')')"/>
      </xsl:call-template>
      <xsl:if test="@ParentTransID">
        <dt>Parent transaction</dt>
        <dd><a href="#t{@ParentTransID}"><xsl:value-of select="@ParentTransID"/></a></dd>
      </xsl:if>
      <xsl:if test="@BaseStopOrder">
        <xsl:call-template name="fact">
          <xsl:with-param name="label" select="'Made by stop order'"/>
          <xsl:with-param name="value" select="concat(@BaseStopOrder, ', set ', @BaseStopOrderTime)"/>
        </xsl:call-template>
      </xsl:if>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Signature error'"/>
        <xsl:with-param name="value" select="@SignErrorMsg"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Signer'"/>
        <xsl:with-param name="value" select="@SignerCertSubject"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Issuer'"/>
        <xsl:with-param name="value" select="@SignerCertIssuer"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Certificate serial'"/>
        <xsl:with-param name="value" select="@SignerCertSerialNumber"/>
      </xsl:call-template>
      <xsl:call-template name="fact">
        <xsl:with-param name="label" select="'Crypto type'"/>
        <xsl:with-param name="value" select="@SignerCertCryptoType"/>
      </xsl:call-template>
    </dl>
    <xsl:if test="t:TransData/t:Field">
      <table class="fields">
        <thead>
          <tr><th>No.</th><th>Name</th><th>Description</th><th>Value</th><th>Prepared value</th></tr>
        </thead>
        <tbody>
          <xsl:apply-templates select="t:TransData/t:Field"/>
        </tbody>
      </table>
    </xsl:if>
    <xsl:apply-templates select="t:StopOrderData"/>
    <div class="reply">
      <span class="key">Reply</span>
      <xsl:text> </xsl:text>
      <span class="text"><xsl:value-of select="t:Reply"/></span>
    </div>
  </xsl:template>

  <xsl:template name="fact">
    <xsl:param name="label"/>
    <xsl:param name="value"/>
    <xsl:if test="normalize-space($value)">
      <dt><xsl:value-of select="$label"/></dt>
      <dd><xsl:value-of select="$value"/></dd>
    </xsl:if>
  </xsl:template>

  <xsl:template match="t:Field">
    <tr>
      <td class="number"><xsl:value-of select="@Number"/></td>
      <td class="name"><xsl:value-of select="@Name"/></td>
      <td><xsl:value-of select="@Description"/></td>
      <xsl:choose>
        <xsl:when test="@ValueEncoded">
          <td class="value" colspan="2"><span class="minor">base64 </span><xsl:value-of select="normalize-space(@ValueEncoded)"/></td>
        </xsl:when>
        <xsl:otherwise>
          <td class="value"><xsl:value-of select="@Value"/></td>
          <td class="value"><xsl:value-of select="@PreparedValue"/></td>
        </xsl:otherwise>
      </xsl:choose>
    </tr>
  </xsl:template>

  <xsl:template match="t:StopOrderData">
    <p class="links">
      <span class="key">Stop order</span>
      <xsl:if test="@LinkedOrder"> linked order <xsl:value-of select="@LinkedOrder"/></xsl:if>
      <xsl:if test="@ResultOrderNum"> result order <xsl:value-of select="@ResultOrderNum"/></xsl:if>
      <xsl:if test="@GenerateTransNum"> made transaction <a href="#t{@GenerateTransNum}"><xsl:value-of select="@GenerateTransNum"/></a></xsl:if>
    </p>
  </xsl:template>

  <xsl:template name="css">
body { font: 14px/1.35 "DejaVu Sans", "Segoe UI", Arial, sans-serif; color: #1f2328; margin: 0 16px 24px; }
h1 { font-size: 20px; margin: 16px 0 8px; }
.head { margin-bottom: 12px; }
table.run { border-collapse: collapse; margin-bottom: 10px; }
table.run th { text-align: left; font-weight: 600; color: #59636e; padding: 2px 16px 2px 0; vertical-align: top; }
table.run td { padding: 2px 0; }
table.run ul { list-style: none; margin: 0; padding: 0; }
.key { color: #59636e; font-weight: 600; }
.raw, .minor { color: #59636e; font-size: 12px; }
.counts { list-style: none; display: flex; flex-wrap: wrap; gap: 8px; margin: 0; padding: 0; }
.count { border: 1px solid #d1d9e0; border-left-width: 6px; border-radius: 6px; padding: 4px 12px; }
.count b { font-size: 18px; }
.count.verified, tbody.verified > tr.row > td:first-child { border-left-color: #1a7f37; }
.count.failed, tbody.failed > tr.row > td:first-child { border-left-color: #cf222e; }
.count.unsigned, tbody.unsigned > tr.row > td:first-child { border-left-color: #bf8700; }
.count.unchecked, tbody.unchecked > tr.row > td:first-child { border-left-color: #8c959f; }
input.open { position: absolute; opacity: 0; width: 1px; height: 1px; margin: 0; }
label { cursor: pointer; }
.open-all { display: inline-block; margin: 4px 0 8px; color: #0969da; }
.open-all::before { content: "\25B8  "; }
#open-all:checked + .open-all::before { content: "\25BE  "; }
input.open:focus-visible + label, label:has(> input.open:focus-visible) { outline: 2px solid #0969da; }
table.transactions { border-collapse: collapse; width: 100%; }
table.transactions > thead th { position: sticky; top: 0; z-index: 1; background: #f6f8fa; text-align: left; font-weight: 600;
  padding: 6px 8px; border-bottom: 2px solid #d1d9e0; }
tr.row > td { padding: 5px 8px; border-bottom: 1px solid #d1d9e0; vertical-align: top; }
tr.row > td:first-child { border-left: 6px solid transparent; white-space: nowrap; font-weight: 600; }
tr.row > td:first-child label::before { content: "\25B8  "; color: #59636e; }
tbody.transaction:has(input.open:checked) > tr.row > td:first-child label::before { content: "\25BE  "; }
tbody.transaction:hover > tr.row { background: #f6f8fa; }
tbody.transaction { scroll-margin-top: 48px; }
.when { white-space: nowrap; }
.time, .login, .seccode, .signer, .error, .operation .minor { display: block; }
.time, .login { color: #59636e; font-size: 12px; }
.number { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
.badge { display: inline-block; border-radius: 10px; padding: 0 8px; font-size: 12px; font-weight: 600; }
.verified .badge { background: #dafbe1; color: #116329; }
.failed .badge { background: #ffebe9; color: #a40e26; }
.unsigned .badge { background: #fff8c5; color: #7d4e00; }
.unchecked .badge { background: #eff2f5; color: #59636e; }
.signer { font-size: 12px; }
.error { font-size: 12px; color: #a40e26; white-space: pre-wrap; }
tr.more { display: none; }
tbody.transaction:has(input.open:checked) > tr.more, #open-all:checked ~ table.transactions tr.more { display: table-row; }
tr.more > td { background: #f6f8fa; padding: 8px 8px 12px 22px; border-bottom: 1px solid #d1d9e0; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 2px 16px; margin: 0 0 8px; }
dl.facts dt { color: #59636e; font-weight: 600; }
dl.facts dd { margin: 0; white-space: pre-wrap; }
table.fields { border-collapse: collapse; background: #fff; margin-bottom: 8px; }
table.fields th, table.fields td { border: 1px solid #d1d9e0; padding: 2px 8px; text-align: left; vertical-align: top; }
table.fields th { background: #eff2f5; }
table.fields td.value { font-family: "DejaVu Sans Mono", Consolas, monospace; white-space: pre-wrap; }
.reply .text, .links { white-space: pre-wrap; }
.links { margin: 0 0 6px; }
.empty { color: #59636e; }
@media print { tr.more { display: table-row; } input.open, .open-all { display: none; } }
  </xsl:template>

</xsl:stylesheet>
